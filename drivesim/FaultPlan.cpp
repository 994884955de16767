/*
 * Reads fault timings from option text and plays them out as time and frames pass. A span goes
 * from waiting to active to over and never starts again; update() reports each change once, while
 * the active flags tell what is in force between changes. It has to be called repeatedly, since a
 * fault begins or ends only at a call.
 */
#include "drivesim/FaultPlan.h"

#include <charconv>

namespace drivesim {

namespace {

// Keeps the conversion to nanoseconds within 64 bits: the largest count in ms becomes 10^15 ns.
constexpr int64_t MaxCount = 1'000'000'000;

bool reached(const FaultMoment& m, int64_t ns, int64_t frames)
{
    return m.unit == FaultMoment::Unit::Ms ? ns >= m.count * 1'000'000 : frames >= m.count;
}

} // namespace

std::optional<FaultMoment> parseFaultMoment(std::string_view text, int64_t min)
{
    FaultMoment m;
    std::string_view digits;
    if (text.ends_with("ms")) {
        m.unit = FaultMoment::Unit::Ms;
        digits = text.substr(0, text.size() - 2);
    } else if (text.ends_with("f")) {
        m.unit = FaultMoment::Unit::Frames;
        digits = text.substr(0, text.size() - 1);
    } else {
        return std::nullopt;
    }
    // from_chars would accept a minus sign, so the first character must be a digit.
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), m.count);
    if (ec != std::errc() || end != digits.data() + digits.size() || m.count < min || m.count > MaxCount)
        return std::nullopt;
    return m;
}

std::optional<FaultSpan> parseFaultSpan(std::string_view text, bool lengthRequired, std::string& why)
{
    const auto colon = text.find(':');
    FaultSpan span;
    const auto at = parseFaultMoment(text.substr(0, colon), 0);
    // Each half has its own unit, so 120ms:30f starts at 120 ms and lasts 30 frames.
    const auto length = colon == std::string_view::npos ? std::nullopt : parseFaultMoment(text.substr(colon + 1), 1);
    if (!at || (colon != std::string_view::npos && !length) || (lengthRequired && !length)) {
        why = lengthRequired ? "expected AT:LENGTH, each a number with ms (milliseconds) or f (frames on the axis)"
                             : "expected AT[:LENGTH], each a number with ms (milliseconds) or f (frames on the axis)";
        return std::nullopt;
    }
    span.at = *at;
    span.length = length;
    return span;
}

unsigned AxisFaultState::step(const std::optional<FaultSpan>& span, Running& run, int64_t ns, int64_t frames,
                              unsigned begin, unsigned end)
{
    if (!span || run.over) return 0;
    unsigned events = 0;
    if (!run.active && reached(span->at, ns, frames)) {
        run.active = true;
        // The length runs from the call that noticed the start, not from the planned moment, so a
        // late call does not shorten the fault.
        run.fromNs = ns;
        run.fromFrames = frames;
        events |= begin;
    }
    // Parsed lengths are at least 1, so a span that has just begun, with 0 elapsed, cannot end in
    // the same call. Without a length it stays active for good.
    if (run.active && span->length && reached(*span->length, ns - run.fromNs, frames - run.fromFrames)) {
        run.active = false;
        run.over = true;
        events |= end;
    }
    return events;
}

unsigned AxisFaultState::update(int64_t sinceOpenNs, int64_t frames)
{
    // The bitwise or runs both steps on every call; a logical or could skip the second.
    unsigned events = step(plan_.unplug, unplug_, sinceOpenNs, frames, Unplugged, Plugged) |
                      step(plan_.garble, garble_, sinceOpenNs, frames, Garbling, Clean);
    if (plan_.reset && !resetDone_ && reached(*plan_.reset, sinceOpenNs, frames)) {
        resetDone_ = true;
        events |= Reset;
    }
    return events;
}

} // namespace drivesim
