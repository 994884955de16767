#pragma once
// Step runs to and from files. Each call either does all of its work or
// changes nothing on disk and returns what went wrong, in words for the window.
#include "steptest/StepRunCsv.h"
#include "workbench/RunFiles.h"

#include <QString>

#include <vector>

namespace zephan {

// All runs in one file, under their numbers; empty when written, else the reason.
QString writeRunsFile(const QString& path, const std::vector<NumberedRun>& runs);
// One file per run beside `path`: "base-run3.csv" holds run 3 of "base.csv".
QString writeRunFilesEach(const QString& path, const std::vector<NumberedRun>& runs);

using OpenedRuns = OpenedRunsOf<StepRecord>;
OpenedRuns readRunsFile(const QString& path);

} // namespace zephan
