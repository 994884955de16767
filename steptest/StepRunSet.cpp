#include "steptest/StepRunSet.h"

#include <algorithm>
#include <array>

namespace zephan {

int StepRunSet::add(StepRecord record)
{
    int dropped = 0;
    while (static_cast<int>(runs_.size()) >= MaxShownRuns) {
        remove(runs_.front().number);
        ++dropped;
    }
    std::array<bool, MaxShownRuns> taken{};
    for (const ShownRun& r : runs_) taken[r.colourSlot] = true;
    const int slot = static_cast<int>(std::find(taken.begin(), taken.end(), false) - taken.begin());
    StepMetrics metrics = computeStepMetrics(record, band_);
    runs_.push_back({std::move(record), metrics, nextNumber_++, slot});
    return dropped;
}

void StepRunSet::remove(int number)
{
    std::erase_if(runs_, [&](const ShownRun& r) { return r.number == number; });
    if (baseline_ == number) baseline_.reset();
}

void StepRunSet::clear()
{
    runs_.clear();
    baseline_.reset();
}

void StepRunSet::setBand(const SettlingBand& band)
{
    band_ = band;
    for (ShownRun& r : runs_) r.metrics = computeStepMetrics(r.record, band_);
}

void StepRunSet::setBaseline(std::optional<int> number) { baseline_ = number && find(*number) ? number : std::nullopt; }

const ShownRun* StepRunSet::baseline() const { return baseline_ ? find(*baseline_) : nullptr; }

const ShownRun* StepRunSet::find(int number) const
{
    const auto it = std::find_if(runs_.begin(), runs_.end(), [&](const ShownRun& r) { return r.number == number; });
    return it == runs_.end() ? nullptr : &*it;
}

} // namespace zephan
