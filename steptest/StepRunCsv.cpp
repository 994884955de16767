/*
 * Writes step runs as text and reads them back. The column line splits the reading into two
 * phases: before it, runs and their warnings are declared under run numbers; after it, each row is
 * added to the run it names, so rows of different runs may be interleaved. Whether a run got all
 * its declared samples is known only after the last row. Runs are moved into the result at the
 * very end, so a failure on the way returns none of them.
 */
#include "steptest/StepRunCsv.h"

#include "steptest/StepRunRules.h"
#include "workbench/RunWords.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace zephan {

namespace {

constexpr std::string_view FirstLine = "# Zephan step response runs, format 1";
constexpr std::string_view RunPrefix = "# run=";
// After a run's line, one line per warning; readers skip other comment lines
// before the column line, so later headers leave older readers working.
constexpr std::string_view WarningPrefix = "# warning run=";
constexpr std::string_view ColumnLine = "run,time_ms,error";

// Four decimals round 0.28804 to 0.2880, so a time read back can differ slightly from the one
// recorded. Rounding can make close times equal but not reverse them, and the reader accepts equal
// times.
std::string fixedMs(double ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", ms);
    return text;
}

// One run's metadata line, as key=value words.
std::string metadataLine(int id, const StepRecord& r)
{
    // The run word comes first because the reader recognises the line by RunPrefix. A standing
    // error of 0 is left out, matching the record's default. The record's source is not written.
    return std::string(RunPrefix) + std::to_string(id) + " started=" + isoTime(r.startedAt) +
           " axis=" + std::to_string(r.axis) + " model=" + std::to_string(r.driveModel) +
           " step=" + std::to_string(r.stepSize) + " samples=" + std::to_string(r.sampleCount()) +
           " sampling_ms=" + std::to_string(r.samplingTimeMs) +
           (r.standingError ? " standing_error=" + std::to_string(r.standingError) : std::string()) +
           tuningWords(r.tuning) + "\n";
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
    // "# warning run=3 kind=drive_lost" leaves "3 kind=drive_lost", which splits at the first
    // space into the run number and the warning's words. Without a space the whole rest is the
    // number and the words are empty.
    line.remove_prefix(WarningPrefix.size());
    const size_t space = line.find(' ');
    const auto run = parseNumber<int>(line.substr(0, space));
    const std::string_view words = space == std::string_view::npos ? std::string_view{} : line.substr(space + 1);
    if (std::string problem = readWarningWords(words, warning); !problem.empty()) return problem;
    if (!run) return "a warning names no run";
    id = *run;
    return {};
}

// A run while its file is being read. The declared count stays apart from sampleCount(), which
// grows with each row, so the two can be compared.
struct DeclaredRun {
    StepRecord record;
    int declaredSamples = 0;
};

// "# run=..." into a record; an error text when a word is wrong.
std::string readMetadata(std::string_view line, int& id, DeclaredRun& run)
{
    // Drops the "# " so that "run=3" is read as a key=value word like the others.
    HeaderWords words(line.substr(2));
    StepRecord& r = run.record;
    words.take("run", id, true);
    words.takeTime("started", r.startedAt, true);
    words.take("axis", r.axis, true);
    words.take("model", r.driveModel, true);
    words.take("step", r.stepSize, true);
    words.take("samples", run.declaredSamples, true);
    words.take("sampling_ms", r.samplingTimeMs, true);
    words.take("standing_error", r.standingError, false);
    r.tuning = words.takeTuning();
    // Asked once after all the takes, and ahead of the range checks, so a wrong word is reported
    // before a value it left unset.
    if (const std::string problem = words.problem(); !problem.empty()) return problem;
    if (id < 1) return "the run number must be 1 or more";
    // std::abs works on the value widened to int, so -32768 gives 32768 and is refused instead of
    // overflowing.
    if (r.stepSize == 0 || std::abs(r.stepSize) > MaxStepMagnitude) return "the step is out of range";
    if (run.declaredSamples < 1 || run.declaredSamples > MaxSampleCount) return "the sample count is out of range";
    return {};
}

} // namespace

// All metadata has to stand before the single column line, as the reader takes none after it. Each
// record pointer must be set, and timeMs must be as long as error, whose length drives the loop.
// An empty list gives a text that parseRunsCsv refuses, because it declares no run.
std::string formatRunsCsv(const std::vector<NumberedRun>& runs)
{
    std::string text = std::string(FirstLine) + "\n";
    for (const NumberedRun& run : runs)
        text += metadataLine(run.number, *run.record) + warningLines(run.number, *run.record);
    text += std::string(ColumnLine) + "\n";
    for (const NumberedRun& run : runs) {
        const std::string id = std::to_string(run.number) + ",";
        const StepRecord& r = *run.record;
        for (int i = 0; i < r.sampleCount(); ++i)
            text += id + fixedMs(r.timeMs[i]) + "," + std::to_string(r.error[i]) + "\n";
    }
    return text;
}

ParsedRuns parseRunsCsv(std::string_view text)
{
    std::map<int, DeclaredRun> declared;
    // The map sorts by number, so the file's order is kept here: runs declared as 3 then 1 come
    // back as 3 then 1.
    std::vector<int> order;
    bool columns = false;
    RunFileLines lines(text);
    const auto fail = [&](const std::string& what) { return ParsedRuns::failure(lines.error(what)); };
    if (std::string problem = lines.readFirstLine(FirstLine, "step response"); !problem.empty())
        return ParsedRuns::failure(std::move(problem));
    std::string_view line;
    while (lines.next(line)) {
        if (!columns && line.starts_with(RunPrefix)) {
            int id = 0;
            DeclaredRun run;
            if (const std::string problem = readMetadata(line, id, run); !problem.empty()) return fail(problem);
            // emplace inserts nothing when the number is taken, so the first declaration is not
            // overwritten.
            if (!declared.emplace(id, std::move(run)).second)
                return fail("run " + std::to_string(id) + " is declared twice");
            order.push_back(id);
            continue;
        }
        if (!columns && line.starts_with(WarningPrefix)) {
            int id = 0;
            RunWarning warning;
            if (const std::string problem = readWarning(line, id, warning); !problem.empty()) return fail(problem);
            // Checked before declared[id], which would otherwise create an empty run. It also
            // means a warning must stand after the line of its run.
            if (!declared.contains(id)) return fail("the warning names no declared run");
            declared[id].record.warnings.add(std::move(warning));
            continue;
        }
        // Must follow the two prefix tests above, since run and warning lines start with "# " too
        // and would be skipped here.
        if (!columns && line.starts_with("# ")) continue; // a later version's header line
        if (!columns) {
            if (line != ColumnLine)
                return fail("expected \"" + std::string(ColumnLine) + "\" after the runs' metadata");
            if (declared.empty()) return fail("the file declares no run");
            columns = true;
            continue;
        }
        if (lines.isTrailingBlank(line)) break;
        // In "3,0.288,998" the commas are at 1 and 7. Without a first comma, npos is passed on as
        // it is, because npos + 1 would wrap to 0 and search from the start again.
        const size_t c1 = line.find(','), c2 = line.find(',', c1 == std::string_view::npos ? c1 : c1 + 1);
        if (c1 == std::string_view::npos || c2 == std::string_view::npos)
            return fail("a sample row needs run,time_ms,error");
        const auto id = parseNumber<int>(line.substr(0, c1));
        const auto ms = parseNumber<double>(line.substr(c1 + 1, c2 - c1 - 1));
        // Read as int, not int16_t, so that 40000 is seen to be out of range before the cast below
        // could wrap it.
        const auto error = parseNumber<int>(line.substr(c2 + 1));
        if (!id || !declared.contains(*id)) return fail("the row names no declared run");
        if (!ms) return fail("the time is not a number");
        if (!error || *error < INT16_MIN || *error > INT16_MAX) return fail("the error is not a 16-bit whole number");
        DeclaredRun& run = declared[*id];
        StepRecord& r = run.record;
        // Tested before the row is added, so a run can reach its declared count but not pass it.
        // As that count is capped by MaxSampleCount, so is the run's size.
        if (r.sampleCount() == run.declaredSamples)
            return fail("run " + std::to_string(*id) + " has more samples than declared");
        // Equal times pass; errorAt and the plot both rely on times that do not descend.
        if (!r.timeMs.empty() && *ms < r.timeMs.back()) return fail("the time goes backwards");
        r.timeMs.push_back(*ms);
        r.error.push_back(static_cast<int16_t>(*error));
    }
    if (!columns) return fail("the file ends before its samples");
    ParsedRuns parsed;
    for (int id : order) {
        DeclaredRun& run = declared[id];
        // Only missing rows are left to find here, as surplus ones failed above: samples=3 with
        // two rows ends in this failure.
        if (run.record.sampleCount() != run.declaredSamples)
            return ParsedRuns::failure("run " + std::to_string(id) + " has " +
                                       std::to_string(run.record.sampleCount()) + " samples, its metadata says " +
                                       std::to_string(run.declaredSamples));
        // Run and number are added in the same pass, so runs[i] belongs to numbers[i].
        parsed.runs.push_back(std::move(run.record));
        parsed.numbers.push_back(id);
    }
    return parsed;
}

} // namespace zephan
