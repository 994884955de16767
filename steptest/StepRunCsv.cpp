#include "steptest/StepRunCsv.h"

#include "steptest/StepRunRules.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>

namespace zephan {

namespace {

constexpr std::string_view FirstLine = "# Zephan step response runs, format 1";
constexpr std::string_view RunPrefix = "# run=";
// After a run's line, one line per warning; readers skip other comment lines
// before the column line, so later headers leave older readers working.
constexpr std::string_view WarningPrefix = "# warning run=";
constexpr std::string_view DetailKey = " detail=";
constexpr std::string_view ColumnLine = "run,time_ms,error";

// The gains and limits: written all together or not at all.
struct TuningField {
    std::string_view key;
    int32_t TuningSnapshot::*member;
};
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

std::string isoTime(std::chrono::system_clock::time_point t)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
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
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d.%3dZ%n", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                    &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &ms, &used) != 7 ||
        used != static_cast<int>(text.size()) || utc.tm_mon < 1 || utc.tm_mon > 12 || utc.tm_mday < 1 ||
        utc.tm_mday > 31 || utc.tm_hour > 23 || utc.tm_min > 59 || utc.tm_sec > 60 || ms < 0)
        return std::nullopt;
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    const std::time_t seconds = timegm(&utc);
    return std::chrono::system_clock::from_time_t(seconds) + std::chrono::milliseconds(ms);
}

template <typename T>
std::optional<T> number(std::string_view text)
{
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::string fixedMs(double ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", ms);
    return text;
}

// One run's metadata line, as key=value words.
std::string metadataLine(int id, const StepRecord& r)
{
    std::string line = std::string(RunPrefix) + std::to_string(id) + " started=" + isoTime(r.startedAt) +
                       " axis=" + std::to_string(r.axis) + " model=" + std::to_string(r.driveModel) +
                       " step=" + std::to_string(r.stepSize) + " samples=" + std::to_string(r.sampleCount()) +
                       " sampling_ms=" + std::to_string(r.samplingTimeMs);
    if (r.tuning) {
        if (r.tuning->driveRevision) line += " revision=" + std::to_string(*r.tuning->driveRevision);
        for (const TuningField& f : TuningFields)
            line += " " + std::string(f.key) + "=" + std::to_string((*r.tuning).*f.member);
    }
    return line + "\n";
}

// "# warning run=1 kind=drive_lost at_ms=13.2000 until_ms=20.1000 detail=412 reads of -1"
std::string warningLines(int id, const StepRecord& r)
{
    std::string lines;
    for (const RunWarning& w : r.warnings.all())
        lines += std::string(WarningPrefix) + std::to_string(id) + " " + warningFileWords(w) + "\n";
    return lines;
}

// A warning line into its run; an error text when a word is wrong.
std::string readWarning(std::string_view line, int& id, RunWarning& warning)
{
    line.remove_prefix(WarningPrefix.size());
    const size_t detail = line.find(DetailKey);
    if (detail == std::string_view::npos) return "a warning line has no detail";
    warning.detail = std::string(line.substr(detail + DetailKey.size()));
    line = line.substr(0, detail);
    const auto word = [&](std::string_view key) -> std::optional<std::string_view> {
        const std::string prefix = " " + std::string(key) + "=";
        const size_t at = line.find(prefix);
        if (at == std::string_view::npos) return std::nullopt;
        const std::string_view rest = line.substr(at + prefix.size());
        return rest.substr(0, rest.find(' '));
    };
    const auto run = number<int>(line.substr(0, line.find(' ')));
    const auto kind = word("kind");
    const auto at = word("at_ms");
    const auto until = word("until_ms");
    if (!run) return "a warning names no run";
    if (!kind || !warningKindFromKey(*kind)) return "a warning of no known kind";
    const auto atMs = at ? number<double>(*at) : std::nullopt;
    const auto untilMs = until ? number<double>(*until) : std::nullopt;
    if (!atMs || !untilMs) return "a warning's time is not a number";
    id = *run;
    warning.kind = *warningKindFromKey(*kind);
    warning.atMs = *atMs;
    warning.untilMs = *untilMs;
    return {};
}

struct DeclaredRun {
    StepRecord record;
    int declaredSamples = 0;
};

// "# run=..." into a record; an error text when a word is wrong.
std::string readMetadata(std::string_view line, int& id, DeclaredRun& run)
{
    std::map<std::string, std::string, std::less<>> fields;
    line.remove_prefix(2);
    while (!line.empty()) {
        const size_t space = line.find(' ');
        const std::string_view word = line.substr(0, space);
        line = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
        const size_t eq = word.find('=');
        if (eq == std::string_view::npos || eq == 0)
            return "a metadata word is not key=value: \"" + std::string(word) + "\"";
        if (!fields.emplace(std::string(word.substr(0, eq)), std::string(word.substr(eq + 1))).second)
            return "\"" + std::string(word.substr(0, eq)) + "\" is given twice";
    }
    std::string problem;
    const auto take = [&](std::string_view key, auto& out, bool required) {
        const auto it = fields.find(key);
        if (it == fields.end()) {
            if (required && problem.empty()) problem = "\"" + std::string(key) + "\" is missing";
            return false;
        }
        const auto value = number<std::remove_reference_t<decltype(out)>>(it->second);
        if (!value && problem.empty()) problem = "\"" + std::string(key) + "\" is not a whole number: " + it->second;
        if (value) out = *value;
        fields.erase(it);
        return value.has_value();
    };
    StepRecord& r = run.record;
    take("run", id, true);
    take("axis", r.axis, true);
    take("model", r.driveModel, true);
    take("step", r.stepSize, true);
    take("samples", run.declaredSamples, true);
    take("sampling_ms", r.samplingTimeMs, true);
    if (const auto it = fields.find("started"); it != fields.end()) {
        const auto t = parseIsoTime(it->second);
        if (!t && problem.empty()) problem = "\"started\" is not a UTC time: " + it->second;
        if (t) r.startedAt = *t;
        fields.erase(it);
    } else if (problem.empty()) {
        problem = "\"started\" is missing";
    }
    TuningSnapshot tuning;
    int32_t revision = 0;
    const bool hasRevision = take("revision", revision, false);
    int present = 0;
    for (const TuningField& f : TuningFields) present += take(f.key, tuning.*f.member, false);
    if (!problem.empty()) return problem;
    if (!fields.empty()) return "unknown metadata \"" + fields.begin()->first + "\"";
    if (present != 0 && present != static_cast<int>(std::size(TuningFields)))
        return "the gains and limits are incomplete";
    if (hasRevision && present == 0) return "a revision without gains and limits";
    if (present != 0) {
        if (hasRevision) tuning.driveRevision = revision;
        r.tuning = tuning;
    }
    if (id < 1) return "the run number must be 1 or more";
    if (r.stepSize == 0 || std::abs(r.stepSize) > MaxStepMagnitude) return "the step is out of range";
    if (run.declaredSamples < 1 || run.declaredSamples > MaxSampleCount) return "the sample count is out of range";
    return {};
}

} // namespace

std::string formatRunsCsv(const std::vector<const StepRecord*>& runs)
{
    std::string text = std::string(FirstLine) + "\n";
    for (size_t k = 0; k < runs.size(); ++k)
        text += metadataLine(int(k + 1), *runs[k]) + warningLines(int(k + 1), *runs[k]);
    text += std::string(ColumnLine) + "\n";
    for (size_t k = 0; k < runs.size(); ++k) {
        const std::string id = std::to_string(k + 1) + ",";
        const StepRecord& r = *runs[k];
        for (int i = 0; i < r.sampleCount(); ++i)
            text += id + fixedMs(r.timeMs[i]) + "," + std::to_string(r.error[i]) + "\n";
    }
    return text;
}

ParsedRuns parseRunsCsv(std::string_view text)
{
    std::map<int, DeclaredRun> declared;
    std::vector<int> order;
    bool columns = false;
    int lineNumber = 0;
    const auto fail = [&](const std::string& what) {
        return ParsedRuns{{}, "line " + std::to_string(lineNumber) + ": " + what};
    };
    if (text.empty()) return {{}, "the file is empty"};
    while (!text.empty()) {
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (lineNumber == 1) {
            if (line != FirstLine)
                return fail("not a Zephan step response file (its first line must be \"" + std::string(FirstLine) +
                            "\")");
            continue;
        }
        if (!columns && line.starts_with(RunPrefix)) {
            int id = 0;
            DeclaredRun run;
            if (const std::string problem = readMetadata(line, id, run); !problem.empty()) return fail(problem);
            if (!declared.emplace(id, std::move(run)).second)
                return fail("run " + std::to_string(id) + " is declared twice");
            order.push_back(id);
            continue;
        }
        if (!columns && line.starts_with(WarningPrefix)) {
            int id = 0;
            RunWarning warning;
            if (const std::string problem = readWarning(line, id, warning); !problem.empty()) return fail(problem);
            if (!declared.contains(id)) return fail("the warning names no declared run");
            declared[id].record.warnings.add(std::move(warning));
            continue;
        }
        if (!columns && line.starts_with("#")) continue; // a header of a later version
        if (!columns) {
            if (line != ColumnLine)
                return fail("expected \"" + std::string(ColumnLine) + "\" after the runs' metadata");
            if (declared.empty()) return fail("the file declares no run");
            columns = true;
            continue;
        }
        if (line.empty() && text.empty()) break;
        const size_t c1 = line.find(','), c2 = line.find(',', c1 == std::string_view::npos ? c1 : c1 + 1);
        if (c1 == std::string_view::npos || c2 == std::string_view::npos)
            return fail("a sample row needs run,time_ms,error");
        const auto id = number<int>(line.substr(0, c1));
        const auto ms = number<double>(line.substr(c1 + 1, c2 - c1 - 1));
        const auto error = number<int>(line.substr(c2 + 1));
        if (!id || !declared.contains(*id)) return fail("the row names no declared run");
        if (!ms) return fail("the time is not a number");
        if (!error || *error < INT16_MIN || *error > INT16_MAX) return fail("the error is not a 16-bit whole number");
        DeclaredRun& run = declared[*id];
        StepRecord& r = run.record;
        if (r.sampleCount() == run.declaredSamples)
            return fail("run " + std::to_string(*id) + " has more samples than declared");
        if (!r.timeMs.empty() && *ms < r.timeMs.back()) return fail("the time goes backwards");
        r.timeMs.push_back(*ms);
        r.error.push_back(static_cast<int16_t>(*error));
    }
    if (!columns) return fail("the file ends before its samples");
    ParsedRuns parsed;
    for (int id : order) {
        DeclaredRun& run = declared[id];
        if (run.record.sampleCount() != run.declaredSamples)
            return ParsedRuns{{},
                              "run " + std::to_string(id) + " has " + std::to_string(run.record.sampleCount()) +
                                  " samples, its metadata says " + std::to_string(run.declaredSamples)};
        parsed.runs.push_back(std::move(run.record));
    }
    return parsed;
}

} // namespace zephan
