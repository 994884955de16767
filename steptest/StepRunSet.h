#pragma once
// The step runs the workbench shows (see RunSet), each with its metrics at
// the settling band in force.
#include "steptest/StepMetrics.h"
#include "steptest/StepRecord.h"
#include "workbench/RunSet.h"

namespace zephan {

struct ShownRun {
    StepRecord record;
    StepMetrics metrics;
    int number = 0;     // 1, 2, ... in the order the runs came
    int colourSlot = 0; // 0..MaxShownRuns-1
};

class StepRunSet : public RunSet<ShownRun> {
public:
    // Appends the run as the newest; returns the numbers of the runs that made room.
    std::vector<int> add(StepRecord record);

    // Metrics of every run again, for a new settling band.
    void setBand(const SettlingBand& band);
    const SettlingBand& band() const { return band_; }

private:
    SettlingBand band_;
};

} // namespace zephan
