#pragma once
// The workbench's one file format, for exported runs and saved run sets
// alike: comment lines with each run's metadata, then one row per sample.
//
//   # Zephan step response runs, format 1
//   # run=3 started=2026-12-16T02:40:11.123Z axis=4 model=6304 step=1000 samples=3 sampling_ms=1 kp=100 ...
//   (standing_error=40 after sampling_ms where the axis stood with an error)
//   # warning run=3 kind=drive_lost at_ms=0.5751 until_ms=0.8626 detail=2 reads of -1 for 0.3 ms, to the end
//   run,time_ms,error
//   3,0.288,998
//
// Runs keep the numbers the workbench shows. A reader skips header lines it
// does not know, so later versions can add some.
#include "steptest/StepRecord.h"
#include "workbench/RunFileText.h"

#include <string>
#include <string_view>
#include <vector>

namespace zephan {

using NumberedRun = NumberedRunOf<StepRecord>;

std::string formatRunsCsv(const std::vector<NumberedRun>& runs);

using ParsedRuns = ParsedRunsOf<StepRecord>;

// Everything is checked before anything is returned: a text with any fault
// yields no runs at all.
ParsedRuns parseRunsCsv(std::string_view text);

} // namespace zephan
