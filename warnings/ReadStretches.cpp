#include "warnings/ReadStretches.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace zephan {

namespace {

constexpr int32_t IdleValue = -1;
// Across a longer pause between two reads (the machine held the reading up)
// any signal may have moved that far: no jump is proven there.
constexpr double JumpWithinMs = 2.0;

// The signal's move from read `i` to read `i + 1`: none where either lies
// outside the run, or across a longer pause.
std::optional<int64_t> moveAfter(std::span<const double> timesMs, std::span<const int32_t> values, std::ptrdiff_t i)
{
    if (i < 0 || i + 1 >= std::ptrdiff_t(values.size()) || timesMs[i + 1] - timesMs[i] > JumpWithinMs)
        return std::nullopt;
    return std::abs(int64_t(values[i + 1]) - int64_t(values[i]));
}

// A move into or out of a stretch that no signal makes: larger than `limit`,
// and more than twice the signal's own move over the neighbouring pair of
// reads (where there is one): read sparsely, a fast signal passing through
// -1 moves that much from read to read anyway.
bool isJump(std::optional<int64_t> move, std::optional<int64_t> neighbour, int32_t limit)
{
    return move && *move > limit && (!neighbour || *move > 2 * *neighbour);
}

} // namespace

RunWarnings idleReadWarnings(std::span<const double> timesMs, std::span<const int32_t> values, bool goneAtEnd,
                             const StretchRules& rules)
{
    RunWarnings warnings;
    const size_t n = std::min(timesMs.size(), values.size());
    timesMs = timesMs.first(n);
    values = values.first(n);
    for (size_t first = 0; first < n;) {
        if (values[first] != IdleValue) {
            ++first;
            continue;
        }
        size_t end = first;
        while (end < n && values[end] == IdleValue) ++end;
        const bool toEnd = end == n;
        const auto in = std::ptrdiff_t(first), out = std::ptrdiff_t(end);
        const bool enteredByJump =
            isJump(moveAfter(timesMs, values, in - 1), moveAfter(timesMs, values, in - 2), rules.jumpCounts);
        const bool leftByJump =
            isJump(moveAfter(timesMs, values, out - 1), moveAfter(timesMs, values, out), rules.jumpCounts);
        const double lastedMs = (toEnd ? timesMs[end - 1] : timesMs[end]) - timesMs[first];
        const bool longEnough = int(end - first) >= rules.minReads || lastedMs >= rules.minMs;
        const bool noSignal = longEnough && (enteredByJump || leftByJump || (toEnd && goneAtEnd));
        if (noSignal) {
            const bool restarted = !toEnd && lastedMs <= rules.restartMaxMs;
            char lasted[48];
            std::snprintf(lasted, sizeof lasted, " for %.1f ms", lastedMs);
            const std::string detail = std::to_string(end - first) + " reads of -1" + lasted +
                                       (restarted ? ", then it answered again"
                                        : toEnd   ? ", to the end"
                                                  : "");
            warnings.add(restarted ? WarningKind::DriveReset : WarningKind::DriveLost, timesMs[first], detail,
                         timesMs[end - 1]);
        }
        first = end;
    }
    return warnings;
}

} // namespace zephan
