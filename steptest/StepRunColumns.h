#pragma once
// What the step workbench shows of each run, in one place: the table's
// columns (one line each in StepRunColumns) and the legend's names.
#include "steptest/StepRunSet.h"
#include "workbench/RunLabels.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zephan {

struct StepRunColumn {
    std::string_view title;
    // The cell of a run; `baseline` is the set's baseline (the run itself, maybe) or null.
    std::function<std::string(const ShownRun& run, const ShownRun* baseline)> cell;
};

// Run (with the warnings' mark), step, gains, effective loop, trip, the
// metrics, warnings, source.
const std::vector<StepRunColumn>& stepRunColumns();
// Where the warnings column (WarningsTitle) stands among stepRunColumns().
size_t warningsColumn();

// Whether the shown runs differ in their steps (size or way), so their
// names must say which step each made.
bool stepsDiffer(const StepRunSet& runs);

// "#2  Kp 100  Ki 0  Kd 100  Kdi 3", with the step first where the runs'
// steps differ: "#2  -1000 steps  Kp 100 ...", "#3  +50 steps  Kp 100 ...".
std::string stepLegendName(const ShownRun& run, bool withStep);

} // namespace zephan
