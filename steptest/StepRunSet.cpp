/*
 * Works out a run's metrics when it arrives and again for all runs when the band changes.
 */
#include "steptest/StepRunSet.h"

namespace zephan {

std::vector<int> StepRunSet::add(StepRecord record)
{
    // Done before the record is moved from on the next line.
    StepMetrics metrics = computeStepMetrics(record, band_);
    return RunSet::add({std::move(record), metrics});
}

void StepRunSet::setBand(const SettlingBand& band)
{
    band_ = band;
    for (ShownRun& r : mutableRuns()) r.metrics = computeStepMetrics(r.record, band_);
}

} // namespace zephan
