/*
 * Defines the step table as a list of titles with a function per cell, and names runs for the
 * legend. The list is built on the first call of stepRunColumns and shared by reference from then
 * on, so the cell functions must not depend on one particular set of runs.
 */
#include "steptest/StepRunColumns.h"

#include "warnings/RunWarnings.h"

#include <algorithm>

namespace zephan {

namespace {

// Against the baseline, unless the run is the baseline.
const StepMetrics* comparedWith(const ShownRun& run, const ShownRun* baseline)
{
    // The baseline is recognised by its address, so callers must pass the very object the baseline
    // pointer refers to; a copy would be compared with itself.
    return baseline && baseline != &run ? &baseline->metrics : nullptr;
}

std::vector<StepRunColumn> makeColumns()
{
    using B = const ShownRun*;
    std::vector<StepRunColumn> columns = {
        {"Run", [](const ShownRun& r, B b) { return runCell(r.number, b == &r, r.record.warnings); }},
        {"Step", [](const ShownRun& r, B) { return signedText(r.record.stepSize); }},
        {"Gains", [](const ShownRun& r, B) { return gainsLabel(r.record.tuning); }},
        {"Loop", [](const ShownRun& r, B) { return effectiveLoopLabel(r.record.tuning); }},
        {"Trip", [](const ShownRun& r, B) { return tripLabel(r.record.tuning); }},
    };
    // Each lambda keeps a reference to its m, so MetricColumns has to outlive the static column
    // list.
    for (const MetricColumn& m : MetricColumns)
        columns.push_back(
            {m.title, [&m](const ShownRun& r, B b) { return metricCell(m, r.metrics, comparedWith(r, b)); }});
    columns.push_back({WarningsTitle, [](const ShownRun& r, B) { return warningsCell(r.record.warnings); }});
    columns.push_back({"Source", [](const ShownRun& r, B) { return r.record.source; }});
    return columns;
}

} // namespace

// Found by title, so columns can be added or moved without a fixed index going stale.
size_t warningsColumn() { return columnTitled(stepRunColumns(), WarningsTitle); }

const std::vector<StepRunColumn>& stepRunColumns()
{
    static const std::vector<StepRunColumn> columns = makeColumns();
    return columns;
}

bool stepsDiffer(const StepRunSet& runs)
{
    const std::vector<ShownRun>& shown = runs.runs();
    // Comparing with the first run is enough: 1000, 1000, -1000 differ at the third. With no runs
    // the lambda is not called, so front() is not reached on an empty vector.
    return std::any_of(shown.begin(), shown.end(),
                       [&](const ShownRun& r) { return r.record.stepSize != shown.front().record.stepSize; });
}

std::string stepLegendName(const ShownRun& run, bool withStep)
{
    const std::string step = withStep ? "  " + signedText(run.record.stepSize) + " steps" : std::string();
    return "#" + std::to_string(run.number) + step + "  " + gainsLabel(run.record.tuning);
}

} // namespace zephan
