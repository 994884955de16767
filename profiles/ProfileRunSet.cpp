/*
 * Turns recorded runs into the text of the runs table, the phases table and the legend. Adding a
 * run works out its phase statistics once and stores them beside the record, while the run's
 * achieved figures are computed anew for each cell that shows them. Both tables are lists that
 * pair a title with a function making the cell, so a column's place in the list is its place in
 * the table. The legend uses the same label helpers as the cells, which keeps the two in step.
 */
#include "profiles/ProfileRunSet.h"

#include "profiles/ProfileAchieved.h"
#include "profiles/ProfileFigures.h"
#include "profiles/ProfileRemaining.h"
#include "workbench/RunLabels.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zephan {

namespace {

using Run = const ShownProfileRun&;
using Base = const ShownProfileRun*;
using Phase = const PhaseStatistics&;
using BasePhase = const PhaseStatistics*;

std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// "-37 (+5)": the value, and against a baseline the change of its magnitude.
std::string withChange(double value, std::optional<double> base, int decimals)
{
    std::string cell = fixed(value, decimals);
    if (base) {
        // Magnitudes are compared, so the sign tells better from worse: -37 against 32 gives "-37
        // (+5)", and 37 against -40 gives "37 (-3)".
        double change = std::fabs(value) - std::fabs(*base);
        // The limit is half a unit of the last decimal shown: with one decimal, -0.04 lies under
        // 0.05 and reads "(+0.0)".
        if (std::fabs(change) < 0.5 * std::pow(10.0, -decimals)) change = 0; // no "-0.0"
        cell += " (" + std::string(change >= 0 ? "+" : "") + fixed(change, decimals) + ")";
    }
    return cell;
}

std::string loopLabel(const ProfileRecord& r)
{
    // %g drops trailing zeros, so 4.0 reads "4 ms"; a period of zero or less reads "unknown".
    char text[32];
    std::snprintf(text, sizeof text, "%g ms", r.effectiveLoopMs);
    return r.effectiveLoopMs > 0 ? text : "unknown";
}

std::string plannedDistance(const ProfileRecord& r)
{
    if (r.kind == ProfileKind::Sinusoidal) {
        // 0 for a whole period; from where it resumed for a sine stopped before.
        const std::optional<SineCourse> course = sineCourse(r.planned);
        return course ? std::to_string(std::llround(course->netSteps)) : std::string("endless");
    }
    // Widened before multiplying so that a long run can't overflow int; -20 steps over 500 cycles
    // give -10000, and a negative cycle count gives 0.
    return std::to_string(int64_t(r.planned.StepsPerLoop) * std::max(0, r.planned.ProfileCycles));
}

// The first column knows the baseline by its address, so callers must pass a pointer to the run
// held in the set, not to a copy.
const std::vector<ProfileRunColumn> RunColumns = {
    {"Run", [](Run r, Base b) { return runCell(r.number, b == &r, r.record.warnings); }},
    {"Profile", [](Run r, Base) { return kindName(r.record.kind); }},
    {"Steps/loop", [](Run r, Base) { return signedText(r.record.planned.StepsPerLoop); }},
    {"Gains", [](Run r, Base) { return gainsLabel(r.record.tuning); }},
    {"Loop", [](Run r, Base) { return loopLabel(r.record); }},
    {"Planned", [](Run r, Base) { return plannedDistance(r.record); }},
    {"Moved",
     [](Run r, Base) {
         // A missing measurement is spelled out, since 0 would read as a run that didn't move.
         const auto moved = profileAchieved(r.record).measuredSteps;
         return moved ? std::to_string(*moved) : std::string("not measured");
     }},
    {"Duration s", [](Run r, Base) { return fixed(profileAchieved(r.record).durationMs / 1000.0, 3); }},
    {"Peak steps/s", [](Run r, Base) { return fixed(profileAchieved(r.record).peakVelocity, 0); }},
    {"Accel steps/s^2", [](Run r, Base) { return fixed(profileAchieved(r.record).acceleration, 0); }},
    {"End", [](Run r, Base) { return r.record.stopped ? stoppedText(r.record) : std::string("ended"); }},
    {WarningsTitle, [](Run r, Base) { return warningsCell(r.record.warnings); }},
    {"Source", [](Run r, Base) { return r.record.source; }},
};

const std::vector<PhaseColumn> PhaseColumns = {
    {"phase", [](Phase p, BasePhase) { return p.phase.name; }},
    {"from ms", [](Phase p, BasePhase) { return fixed(p.phase.startMs, 0); }},
    {"to ms", [](Phase p, BasePhase) { return fixed(p.phase.endMs, 0); }},
    {"peak error",
     [](Phase p, BasePhase b) {
         // A baseline phase without samples counts as no baseline, which leaves the bare value; a
         // phase without samples of its own shows "-".
         return p.samples ? withChange(p.largest, b && b->samples ? std::optional<double>(b->largest) : std::nullopt, 0)
                          : std::string("-");
     }},
    {"at ms", [](Phase p, BasePhase) { return p.samples ? fixed(p.largestAtMs, 1) : std::string("-"); }},
    {"RMS error",
     [](Phase p, BasePhase b) {
         return p.samples ? withChange(p.rms, b && b->samples ? std::optional<double>(b->rms) : std::nullopt, 1)
                          : std::string("-");
     }},
};

} // namespace

std::vector<int> ProfileRunSet::add(ProfileRecord record)
{
    // The phases are worked out first, because the next line moves the record away. The number and
    // colour slot are left at 0 in what is passed on.
    std::vector<PhaseStatistics> phases = phaseStatistics(record, splitPhases(record));
    return RunSet::add({std::move(record), std::move(phases)});
}

const std::vector<ProfileRunColumn>& profileRunColumns() { return RunColumns; }
// Found by title, so the columns can be reordered without touching this.
size_t profileWarningsColumn() { return columnTitled(RunColumns, WarningsTitle); }
const std::vector<PhaseColumn>& phaseColumns() { return PhaseColumns; }

// The first match wins. The pointer leads into the run's own phases and holds only as long as that
// vector is unchanged.
const PhaseStatistics* phaseNamed(const ShownProfileRun& run, const std::string& name)
{
    for (const PhaseStatistics& p : run.phases)
        if (p.phase.name == name) return &p;
    return nullptr;
}

std::string profileLegendName(const ShownProfileRun& run)
{
    return "#" + std::to_string(run.number) + "  " + kindName(run.record.kind) + "  " +
           signedText(run.record.planned.StepsPerLoop) + " steps/loop  " + gainsLabel(run.record.tuning) + "  " +
           loopLabel(run.record) + " loop";
}

} // namespace zephan
