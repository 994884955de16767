/*
 * Gathers a step run's warnings from four checks: the start, the reads during the run, the gaps
 * between samples and the end.
 */
#include "steptest/StepWarnings.h"

#include "warnings/ReadStretches.h"
#include "warnings/SampleGaps.h"

namespace zephan {

std::vector<SampleGap> stepSampleGaps(const StepRecord& record)
{
    return samplingGaps(record.timeMs, nominalPeriodMs(record.timeMs));
}

RunWarnings stepRunWarnings(const StepRecord& record, const DriveAtStart& start, const DriveAtEnd& end)
{
    RunWarnings warnings = startWarnings(start);
    // One int32_t copy of the errors serves both the idle-read check and the trip check.
    const std::vector<int32_t> errors(record.error.begin(), record.error.end());
    warnings.append(idleReadWarnings(record.timeMs, errors, goneAtEnd(end)));
    warnings.append(gapWarnings(stepSampleGaps(record), nominalPeriodMs(record.timeMs)));
    // back() on an empty vector is undefined, so a record without samples ends at 0 ms.
    const double endMs = record.timeMs.empty() ? 0.0 : record.timeMs.back();
    warnings.append(
        endWarnings(start, end, record.driveModel, endMs, followingErrorTripSeenAt(end, record.timeMs, errors)));
    return warnings;
}

} // namespace zephan
