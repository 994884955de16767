#pragma once
// What went wrong in a step run, from its record and what the run read of
// the drive before its move and after its last sample.
#include "steptest/StepRecord.h"
#include "warnings/DriveChecks.h"
#include "warnings/SampleGaps.h"

#include <vector>

namespace zephan {

// The axis moving at the start, reads from no drive, samples that came late,
// and the drive's state at the end (gone, garbled, tripped, current limit).
RunWarnings stepRunWarnings(const StepRecord& record, const DriveAtStart& start, const DriveAtEnd& end);

// The gaps between the record's samples (a plot must not join them).
std::vector<SampleGap> stepSampleGaps(const StepRecord& record);

} // namespace zephan
