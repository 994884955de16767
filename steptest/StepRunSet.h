#pragma once
// The runs the workbench shows: at most MaxShownRuns, oldest first, each
// with a number and a colour slot it keeps while it is shown, and at most
// one marked as the baseline the others are compared with.
#include "steptest/StepMetrics.h"
#include "steptest/StepRecord.h"

#include <optional>
#include <vector>

namespace zephan {

inline constexpr int MaxShownRuns = 8;

struct ShownRun {
    StepRecord record;
    StepMetrics metrics;
    int number = 0;     // 1, 2, ... in the order the runs came
    int colourSlot = 0; // 0..MaxShownRuns-1
};

class StepRunSet {
public:
    // Appends the run as the newest; the oldest make room. Returns how many went.
    int add(StepRecord record);
    void remove(int number);
    void clear();

    // Metrics of every run again, for a new settling band.
    void setBand(const SettlingBand& band);
    const SettlingBand& band() const { return band_; }

    void setBaseline(std::optional<int> number);
    const ShownRun* baseline() const;

    const std::vector<ShownRun>& runs() const { return runs_; }
    const ShownRun* find(int number) const;

private:
    std::vector<ShownRun> runs_;
    SettlingBand band_;
    std::optional<int> baseline_;
    int nextNumber_ = 1;
};

} // namespace zephan
