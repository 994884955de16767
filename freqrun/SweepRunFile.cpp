/*
 * Turns sweeps into the text of a run file and back. Writing puts the metadata and sentences of
 * the runs first, then the column line, then the points run by run; reading goes through the same
 * three stages and adds each row to the run its number names. One table of columns drives the
 * column line and both the writing and the reading of rows, which keeps the two directions in
 * step. The reader's helpers return an error text, empty on success, and the parser gives up at
 * the first one.
 */
#include "freqrun/SweepRunFile.h"

#include "drive/DriveRegisterMap.h"
#include "workbench/RunWords.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <map>
#include <variant>

namespace zephan {

namespace {

using freqresp::SweepOutcome;
using freqresp::SweepPoint;

constexpr std::string_view FirstLine = "# Zephan frequency response runs, format 1";
constexpr std::string_view RunPrefix = "# run=";
// "# text run=2 loop_note=...": a sentence of the run, to the line's end.
constexpr std::string_view TextPrefix = "# text run=";
// Beyond this a file is not one of ours: a sweep has some dozens of points.
constexpr int MaxPoints = 10000;
constexpr int MaxInterpolPoints = 128;

std::string exact(double v)
{
    // 17 significant digits bring a finite double back to the same value: 0.1 is written
    // 0.10000000000000001. The longest such text, sign and exponent included, has 24 characters,
    // well within the buffer.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// ---- the point rows ---------------------------------------------------------

double* part(freqresp::Complex& c, int k) { return &reinterpret_cast<double(&)[2]>(c)[k]; }

// No number is less than minus infinity, so a column with this bound refuses nothing for its size.
constexpr double NoLowest = -std::numeric_limits<double>::infinity();

// A column of the point rows: where its value lives in a point and the
// least value it may hold.
struct PointColumn {
    std::string_view key;
    std::variant<double* (*)(SweepPoint&), int* (*)(SweepPoint&), bool* (*)(SweepPoint&)> field;
    double lowest = NoLowest;

    std::string text(const SweepPoint& point) const
    {
        // The accessors only take a member's address: nothing is written.
        SweepPoint& p = const_cast<SweepPoint&>(point);
        return std::visit(
            [&](auto at) {
                const auto v = *at(p);
                if constexpr (std::is_same_v<decltype(v), const double>)
                    return exact(v);
                else
                    return std::to_string(int(v));
            },
            field);
    }

    bool read(SweepPoint& p, std::string_view text) const
    {
        return std::visit(
            [&](auto at) {
                auto& out = *at(p);
                using T = std::remove_reference_t<decltype(out)>;
                if constexpr (std::is_same_v<T, bool>) {
                    if (text != "0" && text != "1") return false;
                    out = text == "1";
                    return true;
                } else {
                    const auto v = parseNumber<T>(text);
                    // The bound itself is allowed: with a lowest of 1, a cell of 1 passes and 0 is
                    // refused. A refused cell leaves the field as it was.
                    if (!v || double(*v) < lowest) return false;
                    out = *v;
                    return true;
                }
            },
            field);
    }
};

// The order here is the order of the cells in the file, and the parser compares the whole column
// line: renaming, moving or adding an entry makes it refuse files written before the change. The
// array's size must match the number of entries, since a missing one would be filled with an empty
// key and a null accessor. The + turns a lambda into the plain function pointer the variant holds.
const std::array<PointColumn, 21> PointColumns = {{
    {"hz", +[](SweepPoint& p) { return &p.plan.hz; }, 1e-9},
    {"settle_cycles", +[](SweepPoint& p) { return &p.plan.settleCycles; }, 0},
    {"measure_cycles", +[](SweepPoint& p) { return &p.plan.measureCycles; }, 1},
    {"amplitude_steps", +[](SweepPoint& p) { return &p.amplitudeSteps; }, 0},
    {"s_re", +[](SweepPoint& p) { return part(p.estimate.sensitivity, 0); }},
    {"s_im", +[](SweepPoint& p) { return part(p.estimate.sensitivity, 1); }},
    {"e_re", +[](SweepPoint& p) { return part(p.estimate.errorPhasor, 0); }},
    {"e_im", +[](SweepPoint& p) { return part(p.estimate.errorPhasor, 1); }},
    {"r_re", +[](SweepPoint& p) { return part(p.estimate.commandPhasor, 0); }},
    {"r_im", +[](SweepPoint& p) { return part(p.estimate.commandPhasor, 1); }},
    {"residual_counts", +[](SweepPoint& p) { return &p.estimate.residualCounts; }, 0},
    {"relative_error", +[](SweepPoint& p) { return &p.estimate.relativeError; }, 0},
    {"coherence", +[](SweepPoint& p) { return &p.estimate.coherence; }},
    {"reads_used", +[](SweepPoint& p) { return &p.estimate.readsUsed; }, 0},
    {"reads_dropped", +[](SweepPoint& p) { return &p.estimate.readsDropped; }, 0},
    {"at_travel_limit", +[](SweepPoint& p) { return &p.atTravelLimit; }},
    {"around_peak", +[](SweepPoint& p) { return &p.aroundPeak; }},
    {"attempts", +[](SweepPoint& p) { return &p.attempts; }, 1},
    {"peak_current_counts", +[](SweepPoint& p) { return &p.peakCurrentCounts; }, -1},
    {"current_held", +[](SweepPoint& p) { return &p.currentHeld; }},
    {"over_current", +[](SweepPoint& p) { return &p.overCurrent; }},
}};

std::string columnLine()
{
    std::string line = "run";
    for (const PointColumn& c : PointColumns) line += "," + std::string(c.key);
    return line;
}

std::string pointRow(int id, const SweepPoint& p)
{
    std::string row = std::to_string(id);
    for (const PointColumn& c : PointColumns) row += "," + c.text(p);
    return row + "\n";
}

// A row into its run number and point; an error text when a cell is wrong.
std::string readPointRow(std::string_view line, int& id, SweepPoint& p)
{
    std::vector<std::string_view> cells;
    // Splits at the commas and keeps empty cells, so a gap counts as a cell: "2,,5" gives three,
    // the middle one empty. The cells are views into the line; no text is copied.
    for (size_t at = 0;;) {
        const size_t comma = line.find(',', at);
        cells.push_back(line.substr(at, comma == std::string_view::npos ? comma : comma - at));
        if (comma == std::string_view::npos) break;
        at = comma + 1;
    }
    // Must come before the cells are read, as the loop below indexes up to
    // cells[PointColumns.size()]. With 21 columns and the run number, a row has 22 cells.
    if (cells.size() != PointColumns.size() + 1)
        return "a point row needs " + std::to_string(PointColumns.size() + 1) + " cells, this one has " +
               std::to_string(cells.size());
    const auto run = parseNumber<int>(cells[0]);
    if (!run) return "the row's run is not a whole number";
    id = *run;
    for (size_t k = 0; k < PointColumns.size(); ++k)
        if (!PointColumns[k].read(p, cells[k + 1]))
            return "\"" + std::string(PointColumns[k].key) + "\" is not a valid value: " + std::string(cells[k + 1]);
    // The estimate's frequency has no column of its own; it is restored from the plan's.
    p.estimate.hz = p.plan.hz;
    return {};
}

// ---- the run lines ----------------------------------------------------------

constexpr std::array<std::pair<SweepOutcome, std::string_view>, 3> OutcomeWords = {
    {{SweepOutcome::Completed, "completed"}, {SweepOutcome::Stopped, "stopped"}, {SweepOutcome::Failed, "failed"}}};

std::string_view outcomeWord(SweepOutcome o)
{
    for (const auto& [outcome, word] : OutcomeWords)
        if (outcome == o) return word;
    return "failed";
}

// The sentences a run carries, each on a line of its own.
struct RunText {
    std::string_view key;
    std::string* (*at)(FrequencyResponse&);
};
const std::array<RunText, 3> RunTexts = {{
    {"sweep_message", +[](FrequencyResponse& f) { return &f.sweep.message; }},
    {"loop_note", +[](FrequencyResponse& f) { return &f.loopNote; }},
    {"failure", +[](FrequencyResponse& f) { return &f.failure; }},
}};

// A sentence takes one line of the file, and a break inside it would start a line the parser
// misreads. Breaks become spaces for good: a sentence of two lines is read back as one.
std::string oneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// Gives the metadata line, then a text line for each sentence that is not empty. The keys must
// match the ones readRunLine takes, which marks all but changed_interpolation_code as required.
std::string runLines(int id, const SweepRecord& r)
{
    const FrequencyResponse& f = r.response;
    const freqresp::SweepResult& s = f.sweep;
    std::string line = std::string(RunPrefix) + std::to_string(id) + " measured=" + isoTime(r.measuredAt) +
                       " axis=" + std::to_string(f.axis) + " model=" + std::to_string(f.model) +
                       " kp=" + std::to_string(f.gains.kp) + " ki=" + std::to_string(f.gains.ki) +
                       " kd=" + std::to_string(f.gains.kd) + " kdi=" + std::to_string(f.gains.kdIndex) +
                       " servo_s=" + exact(f.timing.servoPeriodS) +
                       " interpolation=" + std::to_string(f.timing.interpolPoints) +
                       " supply_v=" + exact(f.supplyVolts) + " counts_per_step=" + std::to_string(f.countsPerStep);
    if (f.changedInterpolFrom) line += " changed_interpolation_code=" + std::to_string(*f.changedInterpolFrom);
    const freqresp::SweepSettings& asked = f.settings;
    line += " from_hz=" + exact(asked.fromHz) + " to_hz=" + exact(asked.toHz) +
            " points_per_decade=" + std::to_string(asked.pointsPerDecade) +
            " refinement_points=" + std::to_string(asked.refinementPoints) +
            " target_error_counts=" + exact(asked.targetErrorCounts) +
            " travel_limit_steps=" + exact(asked.travelLimitSteps);
    line += " outcome=" + std::string(outcomeWord(s.outcome)) + " points=" + std::to_string(s.points.size()) +
            " status_edges=" + std::to_string(s.statusEdges) + " take_slips=" + std::to_string(s.takeSlips) +
            " reads=" + std::to_string(s.readsTaken) + " streaming_ms=" + exact(s.streamingMs) + "\n";
    for (const RunText& t : RunTexts)
        // The accessor only takes the member's address: nothing is written.
        if (const std::string& value = *t.at(const_cast<FrequencyResponse&>(f)); !value.empty())
            line +=
                std::string(TextPrefix) + std::to_string(id) + " " + std::string(t.key) + "=" + oneLine(value) + "\n";
    return line;
}

// Keeps the declared count beside the points that arrive later, so that the parser can compare the
// two.
struct DeclaredSweep {
    SweepRecord record;
    int declaredPoints = 0;
};

std::string readRunLine(std::string_view line, int& id, DeclaredSweep& run)
{
    HeaderWords words(line.substr(2));
    FrequencyResponse& f = run.record.response;
    freqresp::SweepResult& s = f.sweep;
    words.take("run", id, true);
    words.takeTime("measured", run.record.measuredAt, true);
    words.take("axis", f.axis, true);
    words.take("model", f.model, true);
    words.take("kp", f.gains.kp, true);
    words.take("ki", f.gains.ki, true);
    words.take("kd", f.gains.kd, true);
    words.take("kdi", f.gains.kdIndex, true);
    words.take("servo_s", f.timing.servoPeriodS, true);
    words.take("interpolation", f.timing.interpolPoints, true);
    words.take("supply_v", f.supplyVolts, true);
    words.take("counts_per_step", f.countsPerStep, true);
    // Read through a local because the field is an optional: a line without this word leaves it
    // empty, and the writer in turn leaves out an empty one.
    int32_t changedFrom = 0;
    if (words.take("changed_interpolation_code", changedFrom, false)) f.changedInterpolFrom = changedFrom;
    // The sweep as asked for; the gain suggestion's trust in the fit needs
    // its points per decade.
    freqresp::SweepSettings& asked = f.settings;
    words.take("from_hz", asked.fromHz, true);
    words.take("to_hz", asked.toHz, true);
    words.take("points_per_decade", asked.pointsPerDecade, true);
    words.take("refinement_points", asked.refinementPoints, true);
    words.take("target_error_counts", asked.targetErrorCounts, true);
    words.take("travel_limit_steps", asked.travelLimitSteps, true);
    const auto outcome = words.takeText("outcome", true);
    words.take("points", run.declaredPoints, true);
    words.take("status_edges", s.statusEdges, true);
    words.take("take_slips", s.takeSlips, true);
    words.take("reads", s.readsTaken, true);
    words.take("streaming_ms", s.streamingMs, true);
    // Comes before the checks of the values: they rely on the required words being there, and
    // *outcome would be undefined on an empty optional.
    if (const std::string problem = words.problem(); !problem.empty()) return problem;
    if (id < 1) return "the run number must be 1 or more";
    const auto known =
        std::find_if(OutcomeWords.begin(), OutcomeWords.end(), [&](const auto& o) { return o.second == *outcome; });
    if (known == OutcomeWords.end()) return "\"outcome\" is completed, stopped or failed: " + *outcome;
    s.outcome = known->first;
    // Written as a negation so that NaN, which compares false with everything, is refused along
    // with zero and negatives.
    if (!(f.timing.servoPeriodS > 0)) return "the servo period must be positive";
    const int points = f.timing.interpolPoints;
    // A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 is 4 and is
    // refused. The test for less than 1 has to stand, as 0 would pass the bit test.
    if (points < 1 || points > MaxInterpolPoints || (points & (points - 1)) != 0)
        return "the interpolation must be a power of two from 1 to " + std::to_string(MaxInterpolPoints);
    if (f.changedInterpolFrom && (*f.changedInterpolFrom < 0 || *f.changedInterpolFrom > InterpolCodeMask))
        return "the changed interpolation code must be 0 to 7";
    if (f.countsPerStep < 1) return "the step multiplier must be 1 or more";
    if (run.declaredPoints < 0 || run.declaredPoints > MaxPoints) return "the point count is out of range";
    return {};
}

// A text line into its run; an error text when it is not one of ours.
std::string readTextLine(std::string_view line, int& id, std::string_view& key, std::string_view& value)
{
    // The caller has matched the prefix. For "# text run=2 loop_note=a=b c" this leaves "2
    // loop_note=a=b c", which gives run 2, key loop_note and value "a=b c". The line is parted at
    // the first space and the first = after it, so the sentence may contain both.
    line.remove_prefix(TextPrefix.size());
    const size_t space = line.find(' ');
    const auto run = parseNumber<int>(line.substr(0, space));
    if (!run || space == std::string_view::npos) return "a text line names no run";
    id = *run;
    line.remove_prefix(space + 1);
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return "a text line is not key=text";
    key = line.substr(0, eq);
    value = line.substr(eq + 1);
    return {};
}

} // namespace

// The text reads back under conditions the writer does not check: the run numbers are distinct and
// from 1 up, and the frequencies within a run do not fall.
std::string formatSweepRuns(const std::vector<NumberedSweep>& runs)
{
    std::string text = std::string(FirstLine) + "\n";
    for (const NumberedSweep& run : runs) text += runLines(run.number, *run.record);
    text += columnLine() + "\n";
    for (const NumberedSweep& run : runs)
        for (const SweepPoint& p : run.record->response.sweep.points) text += pointRow(run.number, p);
    return text;
}

ParsedSweeps parseSweepRuns(std::string_view text)
{
    std::map<int, DeclaredSweep> declared;
    // The map sorts by run number, so the file's order is kept apart: runs declared as 5, 2 are
    // returned as 5, 2.
    std::vector<int> order;
    // Turns true at the column line and splits the file in two: before it lines are metadata,
    // after it they are point rows, and a "# " line there fails as a bad row.
    bool columns = false;
    const std::string columnsExpected = columnLine();
    RunFileLines lines(text);
    const auto fail = [&](const std::string& what) { return ParsedSweeps::failure(lines.error(what)); };
    if (std::string problem = lines.readFirstLine(FirstLine, "frequency response"); !problem.empty())
        return ParsedSweeps::failure(std::move(problem));
    std::string_view line;
    while (lines.next(line)) {
        if (!columns && line.starts_with(RunPrefix)) {
            int id = 0;
            DeclaredSweep run;
            if (const std::string problem = readRunLine(line, id, run); !problem.empty()) return fail(problem);
            if (!declared.emplace(id, std::move(run)).second)
                return fail("run " + std::to_string(id) + " is declared twice");
            order.push_back(id);
            continue;
        }
        if (!columns && line.starts_with(TextPrefix)) {
            int id = 0;
            std::string_view key, value;
            if (const std::string problem = readTextLine(line, id, key, value); !problem.empty()) return fail(problem);
            const auto run = declared.find(id);
            // A text line has to come after its run's line, since the run is looked up among those
            // declared so far.
            if (run == declared.end()) return fail("the text names no declared run");
            // A later version's sentence is skipped.
            for (const RunText& t : RunTexts)
                if (key == t.key) *t.at(run->second.record.response) = value;
            continue;
        }
        // Has to follow the run and text branches, whose lines begin with "# " too and would be
        // skipped here.
        if (!columns && line.starts_with("# ")) continue; // a later version's header line
        if (!columns) {
            if (line != columnsExpected) return fail("expected the point columns after the runs' metadata");
            if (declared.empty()) return fail("the file declares no run");
            columns = true;
            continue;
        }
        if (lines.isTrailingBlank(line)) break;
        int id = 0;
        SweepPoint point;
        if (const std::string problem = readPointRow(line, id, point); !problem.empty()) return fail(problem);
        const auto run = declared.find(id);
        if (run == declared.end()) return fail("the row names no declared run");
        auto& points = run->second.record.response.sweep.points;
        // Tested before the point is added: with 2 declared, the third row fails. This also caps a
        // run at MaxPoints.
        if (int(points.size()) == run->second.declaredPoints)
            return fail("run " + std::to_string(id) + " has more points than declared");
        // Compared within the run, so rows of different runs may alternate. Equal frequencies
        // pass: 10 then 10 is accepted, 10 then 9 is not.
        if (!points.empty() && point.plan.hz < points.back().plan.hz) return fail("the frequency goes down");
        points.push_back(point);
    }
    if (!columns) return fail("the file ends before its points");
    ParsedSweeps parsed;
    for (int id : order) {
        // Finds an existing entry, because order and declared are filled together. A number stands
        // in order once, so its record can be moved out.
        DeclaredSweep& run = declared[id];
        const size_t has = run.record.response.sweep.points.size();
        // Surplus rows failed in the loop, so this catches a run with too few. The message gives
        // no line, as no single one is at fault.
        if (int(has) != run.declaredPoints)
            return ParsedSweeps::failure("run " + std::to_string(id) + " has " + std::to_string(has) +
                                         " points, its metadata says " + std::to_string(run.declaredPoints));
        parsed.runs.push_back(std::move(run.record));
        parsed.numbers.push_back(id);
    }
    return parsed;
}

} // namespace zephan
