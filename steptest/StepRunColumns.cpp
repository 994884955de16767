#include "steptest/StepRunColumns.h"

#include "warnings/RunWarnings.h"
#include "workbench/RunLabels.h"

#include <algorithm>

namespace zephan {

namespace {

// Against the baseline, unless the run is the baseline.
const StepMetrics* comparedWith(const ShownRun& run, const ShownRun* baseline)
{
    return baseline && baseline != &run ? &baseline->metrics : nullptr;
}

std::vector<StepRunColumn> makeColumns()
{
    using B = const ShownRun*;
    std::vector<StepRunColumn> columns = {
        {"Run",
         [](const ShownRun& r, B b) {
             const std::string mark = warningsMark(r.record.warnings);
             return "#" + std::to_string(r.number) + (b == &r ? " baseline" : "") + (mark.empty() ? "" : " " + mark);
         }},
        {"Step", [](const ShownRun& r, B) { return signedText(r.record.stepSize); }},
        {"Gains", [](const ShownRun& r, B) { return gainsLabel(r.record.tuning); }},
        {"Loop", [](const ShownRun& r, B) { return effectiveLoopLabel(r.record.tuning); }},
        {"Trip", [](const ShownRun& r, B) { return tripLabel(r.record.tuning); }},
    };
    for (const MetricColumn& m : MetricColumns)
        columns.push_back(
            {m.title, [&m](const ShownRun& r, B b) { return metricCell(m, r.metrics, comparedWith(r, b)); }});
    columns.push_back({WarningsTitle, [](const ShownRun& r, B) { return warningsCell(r.record.warnings); }});
    columns.push_back({"Source", [](const ShownRun& r, B) { return r.record.source; }});
    return columns;
}

} // namespace

size_t warningsColumn()
{
    const auto& columns = stepRunColumns();
    return size_t(
        std::find_if(columns.begin(), columns.end(), [](const StepRunColumn& c) { return c.title == WarningsTitle; }) -
        columns.begin());
}

const std::vector<StepRunColumn>& stepRunColumns()
{
    static const std::vector<StepRunColumn> columns = makeColumns();
    return columns;
}

bool stepsBothWays(const StepRunSet& runs)
{
    bool forward = false, back = false;
    for (const ShownRun& r : runs.runs()) (r.record.stepSize > 0 ? forward : back) = true;
    return forward && back;
}

std::string stepLegendName(const ShownRun& run, bool bothWays)
{
    const std::string step = bothWays ? "  " + signedText(run.record.stepSize) + " steps" : std::string();
    return "#" + std::to_string(run.number) + step + "  " + gainsLabel(run.record.tuning);
}

} // namespace zephan
