#pragma once
#include "profiles/ProfileRecord.h"

#include <string>
#include <vector>

namespace zephan {

// A stretch of the run, by the time the drive runs its moves: [startMs, endMs).
struct ProfilePhase {
    std::string name;
    double startMs = 0;
    double endMs = 0;
};

// The phases of a recorded run. Rectangular and trapezoid: ramp up (moves
// below the peak velocity before it), cruise (first to last move at the peak),
// ramp down (the moves after it), settle (after the last move until the end of
// the recording); a phase with no time is left out, so a rectangular run has
// no ramps and a triangle a cruise of its peak alone. Sine: one phase per full
// period of 2 x cycles loops ("cycle 1", ...; the last may be short, and a
// single move left over joins the cycle before it), then settle.
std::vector<ProfilePhase> splitPhases(const ProfileRecord& record);

// The following error within one phase, from the reads the drive answered
// truly (none that a warning of the record marks as lost, garbled or reset).
struct PhaseStatistics {
    ProfilePhase phase;
    int samples = 0;
    int32_t largest = 0;    // the sample of largest magnitude (the peak), signed
    double largestAtMs = 0; // when it was read
    double rms = 0;         // over the phase's time: each sample weighs the time it stands for
};

std::vector<PhaseStatistics> phaseStatistics(const ProfileRecord& record, const std::vector<ProfilePhase>& phases);

} // namespace zephan
