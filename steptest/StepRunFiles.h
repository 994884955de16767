#pragma once
// Runs to and from files. Each call either does all of its work or changes
// nothing on disk and returns what went wrong, in words for the window.
#include "steptest/StepRecord.h"

#include <QString>

#include <vector>

namespace zephan {

struct NumberedRun {
    int number;
    const StepRecord* record;
};

// All runs in one file; empty when written, else the reason.
QString writeRunsFile(const QString& path, const std::vector<const StepRecord*>& runs);
// One file per run beside `path`: "base-run3.csv" for run 3 of "base.csv".
QString writeRunFilesEach(const QString& path, const std::vector<NumberedRun>& runs);
QString eachRunFileName(const QString& path, int number);

struct OpenedRuns {
    std::vector<StepRecord> runs;
    QString error;
};
OpenedRuns readRunsFile(const QString& path);

} // namespace zephan
