/*
 * Turns a run's metadata into the words of a file's header and back. HeaderWords splits a line
 * into key=value fields, and each take call removes the field it reads, so what remains at the end
 * is unknown to the reader. Problems are collected rather than thrown, and the caller asks for
 * them once all takes are done. Warning lines are read separately, because their detail is free
 * text with spaces.
 */
#include "workbench/RunWords.h"

#include <cstdio>
#include <ctime>

namespace zephan {

namespace {

// The gains and limits: written all together or not at all.
struct TuningField {
    std::string_view key;
    int32_t TuningSnapshot::*member;
};
// Both takeTuning and tuningWords walk this table, so a field added here is written at once and
// also required: a file with gains but without it then counts as incomplete. The order matters
// only for writing.
constexpr TuningField TuningFields[] = {
    {"kp", &TuningSnapshot::kp},
    {"ki", &TuningSnapshot::ki},
    {"kd", &TuningSnapshot::kd},
    {"kdi", &TuningSnapshot::kdIndex},
    {"ilim", &TuningSnapshot::currentLimit},
    {"ifall", &TuningSnapshot::currentFallback},
    {"loop_ticks", &TuningSnapshot::loopPeriodTicks},
    {"interpolation", &TuningSnapshot::interpolPoints},
};

} // namespace

std::string isoTime(std::chrono::system_clock::time_point t)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
    // Rounds down for times before 1970 too: -1 ms gives second -1 and 999 ms, where plain
    // division would give second 0 and -1 ms.
    const std::time_t seconds = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96]; // room for any int the format could meet
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(ms - int64_t(seconds) * 1000));
    return text;
}

std::optional<std::chrono::system_clock::time_point> parseIsoTime(const std::string& text)
{
    std::tm utc{};
    int ms = 0, used = 0;
    // %n is not counted among the seven values. It stores how much was read, and stays 0 when the
    // closing Z is missing, so comparing it with the size refuses both a missing Z and text after
    // it.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ%n", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                    &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &ms, &used) != 7 ||
        used != static_cast<int>(text.size()) || utc.tm_mon < 1 || utc.tm_mon > 12 || utc.tm_mday < 1 ||
        utc.tm_mday > 31 || utc.tm_hour > 23 || utc.tm_min > 59 || utc.tm_sec > 60 || ms < 0)
        return std::nullopt;
    // The fields held the calendar's own numbers for the checks above; std::tm counts years from
    // 1900 and months from 0.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    const std::time_t seconds = timegm(&utc);
    return std::chrono::system_clock::from_time_t(seconds) + std::chrono::milliseconds(ms);
}

// Words are parted by exactly one space, so two in a row make an empty word and a problem. A value
// may be empty or hold further "=" signs, as only the first one splits: "a=b=c" is key "a" with
// value "b=c". A key given twice keeps its first value.
HeaderWords::HeaderWords(std::string_view line)
{
    while (!line.empty()) {
        const size_t space = line.find(' ');
        const std::string_view word = line.substr(0, space);
        line = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
        const size_t eq = word.find('=');
        if (eq == std::string_view::npos || eq == 0) {
            fail("a metadata word is not key=value: \"" + std::string(word) + "\"");
            continue;
        }
        if (!fields_.emplace(std::string(word.substr(0, eq)), std::string(word.substr(eq + 1))).second)
            fail("\"" + std::string(word.substr(0, eq)) + "\" is given twice");
    }
}

// Removes the field it returns, so a second take of the same key finds nothing; problem() relies
// on this to spot unknown keys.
std::optional<std::string> HeaderWords::takeText(std::string_view key, bool required)
{
    const auto it = fields_.find(key);
    if (it == fields_.end()) {
        if (required) fail("\"" + std::string(key) + "\" is missing");
        return std::nullopt;
    }
    std::string text = std::move(it->second);
    fields_.erase(it);
    return text;
}

// False means either absent or unreadable; only problem() tells them apart when the key is
// optional. `out` keeps its value in both cases.
bool HeaderWords::takeTime(std::string_view key, std::chrono::system_clock::time_point& out, bool required)
{
    const auto text = takeText(key, required);
    if (!text) return false;
    const auto t = parseIsoTime(*text);
    if (!t) fail("\"" + std::string(key) + "\" is not a UTC time: " + *text);
    if (t) out = *t;
    return t.has_value();
}

std::optional<TuningSnapshot> HeaderWords::takeTuning()
{
    TuningSnapshot tuning;
    int32_t revision = 0;
    const bool hasRevision = take("revision", revision, false);
    int present = 0;
    // The count tells three cases apart: 0 is no tuning, all of the table's fields is a whole one,
    // and anything between, such as 5 of 8, is a problem.
    for (const TuningField& f : TuningFields) present += take(f.key, tuning.*f.member, false);
    const auto trip = takeText("trip", false);
    TripSetting setting;
    const bool hasThreshold = take("trip_threshold", setting.threshold, false);
    if (present != 0 && present != static_cast<int>(std::size(TuningFields)))
        fail("the gains and limits are incomplete");
    if (hasRevision && present == 0) fail("a revision without gains and limits");
    if ((trip || hasThreshold) && present == 0) fail("a trip setting without gains and limits");
    if (trip.has_value() != hasThreshold) fail("the trip setting needs both \"trip\" and \"trip_threshold\"");
    if (trip && *trip != "on" && *trip != "off") fail("\"trip\" is on or off: " + *trip);
    // A partial set still yields a snapshot below, so a returned value alone does not mean the
    // words were sound: the caller must look at problem().
    if (present == 0) return std::nullopt;
    if (hasRevision) tuning.driveRevision = revision;
    if (trip && hasThreshold) {
        setting.enabled = *trip == "on";
        tuning.trip = setting;
    }
    return tuning;
}

void HeaderWords::fail(const std::string& problem)
{
    // The first problem stays, as later ones may only follow from it.
    if (problem_.empty()) problem_ = problem;
}

// Call it after the last take: until then, fields not yet taken would be reported as unknown.
std::string HeaderWords::problem() const
{
    if (!problem_.empty() || fields_.empty()) return problem_;
    return "unknown metadata \"" + fields_.begin()->first + "\"";
}

// Each word comes with a space before it, so the result can be appended straight to a header line,
// and adds nothing when there is no tuning.
std::string tuningWords(const std::optional<TuningSnapshot>& tuning)
{
    if (!tuning) return {};
    std::string words;
    if (tuning->driveRevision) words += " revision=" + std::to_string(*tuning->driveRevision);
    for (const TuningField& f : TuningFields)
        words += " " + std::string(f.key) + "=" + std::to_string((*tuning).*f.member);
    if (tuning->trip)
        words += std::string(" trip=") + (tuning->trip->enabled ? "on" : "off") +
                 " trip_threshold=" + std::to_string(tuning->trip->threshold);
    return words;
}

std::string readWarningWords(std::string_view words, RunWarning& warning)
{
    constexpr std::string_view DetailKey = " detail=";
    // The added space lets a key at the very start match too, while the space in each search keeps
    // a key from matching the tail of a longer one.
    const std::string line = " " + std::string(words);
    const size_t detail = line.find(DetailKey);
    if (detail == std::string::npos) return "a warning line has no detail";
    // Keys are looked up only before the detail, so a detail that says "kind=" itself cannot be
    // mistaken for one.
    const std::string_view keys = std::string_view(line).substr(0, detail);
    const auto word = [&](std::string_view key) -> std::optional<std::string_view> {
        const std::string prefix = " " + std::string(key) + "=";
        const size_t at = keys.find(prefix);
        if (at == std::string_view::npos) return std::nullopt;
        const std::string_view rest = keys.substr(at + prefix.size());
        return rest.substr(0, rest.find(' '));
    };
    const auto kind = word("kind");
    if (!kind || !warningKindFromKey(*kind)) return "a warning of no known kind";
    const auto at = word("at_ms");
    const auto until = word("until_ms");
    const auto atMs = at ? parseNumber<double>(*at) : std::nullopt;
    const auto untilMs = until ? parseNumber<double>(*until) : std::nullopt;
    if (!atMs || !untilMs) return "a warning's time is not a number";
    const auto seen = word("seen");
    if (seen && *seen != "end_check") return "a warning seen at no known check";
    // Filled only after every check has passed, so `warning` is unchanged when an error is
    // returned.
    warning.kind = *warningKindFromKey(*kind);
    warning.atMs = *atMs;
    warning.untilMs = *untilMs;
    // Its presence is enough here, as any value but "end_check" was refused above.
    warning.atEndCheck = seen.has_value();
    warning.detail = line.substr(detail + DetailKey.size());
    return {};
}

} // namespace zephan
