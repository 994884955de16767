/*
 * Turns profile runs into the text of a run file and reads that text back. Writing puts down the
 * format line, then for each run a header of key=value words followed by what recordCsv makes of
 * its record. Reading goes line by line: a header opens a run, the column line opens its rows, and
 * each row is added to the run opened last. The header words are spelled out in both headerLine
 * and readHeader, so a change to one needs the same change in the other. The reading helpers
 * return a fault as text, empty when all is well, and the first fault ends the whole parse.
 */
#include "profiles/ProfileRunCsv.h"

#include "workbench/RunWords.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace zephan {

namespace {

constexpr std::string_view FirstLine = "# Zephan profile runs, format 1";
constexpr std::string_view RunPrefix = "# run=";

struct KindWord {
    ProfileKind kind;
    std::string_view word;
};
// Serves both directions, kind to word when writing and word to kind when reading. headerLine uses
// its match without a check, so a new kind needs its row here before a run of that kind is
// written.
constexpr KindWord KindWords[] = {{ProfileKind::Rectangular, "rectangle"},
                                  {ProfileKind::Trapezoidal, "trapezoid"},
                                  {ProfileKind::Sinusoidal, "sine"}};

// The shortest text that reads back as the same double.
std::string exact(double value)
{
    // The shortest form of a double that reads back the same takes at most 24 characters, so the
    // buffer cannot run out and the error code is not needed.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string headerLine(int number, const ProfileRecord& r)
{
    const auto kind =
        std::find_if(std::begin(KindWords), std::end(KindWords), [&](const KindWord& k) { return k.kind == r.kind; });
    std::string line = std::string(RunPrefix) + std::to_string(number) + " started=" + isoTime(r.startedAt) +
                       " axis=" + std::to_string(r.axis) + " model=" + std::to_string(r.driveModel) +
                       " kind=" + std::string(kind->word) + " cycles=" + std::to_string(r.planned.ProfileCycles) +
                       " steps=" + std::to_string(r.planned.StepsPerLoop) + " accel=" + exact(r.planned.AccelPerLoop) +
                       " sine_phase=" + exact(r.planned.SinePhase) +
                       " trap_velocity=" + exact(r.planned.TrapzVelocity) + " loop_ms=" + exact(r.effectiveLoopMs) +
                       " end_ms=" + exact(r.endMs) + " ended=" + (r.stopped ? "stopped" : "itself");
    // These three words are left out when there is nothing to say, and readHeader takes them as
    // optional. A missing position therefore stays distinct from a position of 0.
    if (r.positionBefore) line += " position_before=" + std::to_string(*r.positionBefore);
    if (r.positionAfter) line += " position_after=" + std::to_string(*r.positionAfter);
    if (r.noRoomWhileFeeding) line += " no_room_while_feeding=1";
    return line + tuningWords(r.tuning) + "\n";
}

std::string readHeader(std::string_view line, int& number, ProfileRecord& r)
{
    // Dropping the leading "# " leaves "run=3 started=..." so that the run number reads as a word
    // like the others.
    HeaderWords words(line.substr(2));
    words.take("run", number, true);
    words.takeTime("started", r.startedAt, true);
    words.take("axis", r.axis, true);
    words.take("model", r.driveModel, true);
    if (const auto kind = words.takeText("kind", true)) {
        const auto known = std::find_if(std::begin(KindWords), std::end(KindWords),
                                        [&](const KindWord& k) { return k.word == *kind; });
        if (known == std::end(KindWords))
            words.fail("\"kind\" is rectangle, trapezoid or sine: " + *kind);
        else
            r.kind = known->kind;
    }
    words.take("cycles", r.planned.ProfileCycles, true);
    words.take("steps", r.planned.StepsPerLoop, true);
    words.take("accel", r.planned.AccelPerLoop, true);
    words.take("sine_phase", r.planned.SinePhase, true);
    words.take("trap_velocity", r.planned.TrapzVelocity, true);
    words.take("loop_ms", r.effectiveLoopMs, true);
    words.take("end_ms", r.endMs, true);
    if (const auto ended = words.takeText("ended", true)) {
        if (*ended != "itself" && *ended != "stopped") words.fail("\"ended\" is itself or stopped: " + *ended);
        r.stopped = *ended == "stopped";
    }
    int32_t position = 0;
    if (words.take("position_before", position, false)) r.positionBefore = position;
    if (words.take("position_after", position, false)) r.positionAfter = position;
    int noRoom = 0;
    if (words.take("no_room_while_feeding", noRoom, false)) r.noRoomWhileFeeding = noRoom != 0;
    r.tuning = words.takeTuning();
    // The words are checked before the ranges, since a missing or unreadable number would
    // otherwise be judged by the value it had before.
    if (const std::string problem = words.problem(); !problem.empty()) return problem;
    if (number < 1) return "the run number must be 1 or more";
    // Written as a negation so that NaN is turned away too. A loop time of 0 passes, and users of
    // the record must not divide by it unchecked.
    if (!(r.effectiveLoopMs >= 0)) return "the loop time is negative";
    return {};
}

// "12.5,20,," and the like: a time and exactly one of the three values.
std::string readRow(std::string_view line, ProfileRecord& r)
{
    std::string_view cells[4];
    // The first three cells must end in a comma and the fourth must not, so a row has exactly
    // three commas. "12.5,20,," gives "12.5", "20" and two empty cells.
    for (int c = 0; c < 4; ++c) {
        const size_t comma = line.find(',');
        if ((comma == std::string_view::npos) != (c == 3))
            return "a row needs time_ms,move_steps,following_error,position";
        cells[c] = line.substr(0, comma);
        line = comma == std::string_view::npos ? std::string_view{} : line.substr(comma + 1);
    }
    const auto ms = parseNumber<double>(cells[0]);
    if (!ms) return "the time is not a number";
    // In the order of the cells after the time, so cell c belongs to column c - 1.
    std::vector<TimedValue>* columns[3] = {&r.moves, &r.errors, &r.positions};
    int given = 0;
    for (int c = 1; c < 4; ++c) {
        if (cells[c].empty()) continue;
        ++given;
        const auto value = parseNumber<int32_t>(cells[c]);
        if (!value) return "a value is not a whole number";
        std::vector<TimedValue>& column = *columns[c - 1];
        // Order is checked within one column only, and equal times pass. An error row may thus
        // carry an earlier time than the move row above it.
        if (!column.empty() && *ms < column.back().ms) return "the time goes backwards";
        column.push_back({*ms, *value});
    }
    // Checked after the values were stored, so a row with two values has already changed the
    // record. That does no harm because the caller then gives up the whole parse.
    if (given != 1) return "a row holds exactly one of move_steps, following_error and position";
    return {};
}

} // namespace

std::string formatProfileRuns(const std::vector<NumberedProfileRun>& runs)
{
    std::string text = std::string(FirstLine) + "\n";
    for (const NumberedProfileRun& run : runs) text += headerLine(run.number, *run.record) + recordCsv(*run.record);
    return text;
}

// expectColumns is true from a run's header to its column line. In that state only warnings and
// unknown header lines may come between; a second run header falls through to the column check and
// fails there.
ParsedProfileRuns parseProfileRuns(std::string_view text)
{
    ParsedProfileRuns parsed;
    std::set<int> numbers;
    bool expectColumns = false;
    RunFileLines lines(text);
    const auto fail = [&](const std::string& what) { return ParsedProfileRuns::failure(lines.error(what)); };
    if (std::string problem = lines.readFirstLine(FirstLine, "profile"); !problem.empty())
        return ParsedProfileRuns::failure(std::move(problem));
    std::string_view line;
    while (lines.next(line)) {
        if (line.starts_with(RunPrefix) && !expectColumns) {
            int number = 0;
            ProfileRecord record;
            if (const std::string problem = readHeader(line, number, record); !problem.empty()) return fail(problem);
            if (!numbers.insert(number).second) return fail("run " + std::to_string(number) + " is given twice");
            parsed.runs.push_back(std::move(record));
            parsed.numbers.push_back(number);
            expectColumns = true;
            continue;
        }
        if (line.starts_with(RecordWarningPrefix)) {
            if (!expectColumns) return fail("a warning belongs between its run's header and its column line");
            RunWarning warning;
            if (const std::string problem = readWarningWords(line.substr(RecordWarningPrefix.size()), warning);
                !problem.empty())
                return fail(problem);
            parsed.runs.back().warnings.add(std::move(warning));
            continue;
        }
        // The run prefix is excluded so that a run header arriving before the previous run's
        // column line is reported instead of skipped.
        if (line.starts_with("# ") && !line.starts_with(RunPrefix)) continue; // a later version's header line
        if (expectColumns) {
            if (line != RecordColumnLine)
                return fail("expected \"" + std::string(RecordColumnLine) + "\" after the run's header");
            expectColumns = false;
            continue;
        }
        if (lines.isTrailingBlank(line)) break;
        if (parsed.runs.empty()) return fail("a row before any run's header");
        if (const std::string problem = readRow(line, parsed.runs.back()); !problem.empty()) return fail(problem);
    }
    if (parsed.runs.empty()) return fail("the file holds no run");
    // A run needs its column line even when it has no events; a column line with no rows after it
    // is accepted.
    if (expectColumns) return fail("the file ends before the run's events");
    return parsed;
}

} // namespace zephan
