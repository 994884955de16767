#pragma once
// The sweeps the frequency response window shows (see RunSet), each with
// its loop figures.
#include "freqresp/LoopFigures.h"
#include "freqrun/SweepRecord.h"
#include "workbench/RunSet.h"

namespace zephan {

struct ShownSweep {
    SweepRecord record;
    freqresp::LoopFigures figures;
    int number = 0;     // 1, 2, ... in the order the runs came
    int colourSlot = 0; // 0..MaxShownRuns-1
};

class SweepRunSet : public RunSet<ShownSweep> {
public:
    // Appends the run as the newest; returns the numbers of the runs that made room.
    std::vector<int> add(SweepRecord record);
};

} // namespace zephan
