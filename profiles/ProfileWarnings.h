#pragma once
// What went wrong in a profile run, from its record, the status bytes it
// read while it streamed and what it read of the drive before its first
// feed and after its last read.
#include "profiles/ProfilePhases.h"
#include "profiles/ProfileRecord.h"
#include "warnings/DriveChecks.h"
#include "warnings/ModelWatch.h"
#include "warnings/SampleGaps.h"
#include "warnings/StatusWatch.h"

namespace zephan {

struct ProfileRunChecks {
    DriveAtStart start;
    DriveAtEnd end;
    int32_t model = 0;       // found before the run
    double servoLoopMs = 0;  // how far apart the looks before the first feed are
    double feedPeriodMs = 0; // the feeds' nominal period
    ModelWatch models;       // the model register, read by a recording at each feed and settle slice
};

// The buffer run dry between two moves: each move written after the drive
// had run every move before it.
RunWarnings underrunWarnings(const ProfileRecord& record);
// Feeds further apart than 3 x their period (the feeding thread held up).
RunWarnings feedGapWarnings(const ProfileRecord& record, double feedPeriodMs);

RunWarnings profileRunWarnings(const ProfileRecord& record, const StatusWatch& statuses,
                               const ProfileRunChecks& checks);

// The gaps between the record's following error reads (a plot must not join
// them). The reads come in bursts between the feeds, so a gap is what the
// feeds' sampling gaps are: longer than 3 x the feed period at the run's loop.
std::vector<SampleGap> profileSampleGaps(const ProfileRecord& record);

// The warnings that fall within a phase.
RunWarnings phaseWarnings(const RunWarnings& warnings, const ProfilePhase& phase);

} // namespace zephan
