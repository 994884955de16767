#pragma once
// What a recorded run did, beside what was planned: the distance the axis
// moved, how long the moves took, the peak commanded velocity and the
// acceleration to it; how far a stopped run got; and the plan of a sine,
// which the figures frame does not describe.
#include "profiles/ProfileRecord.h"

#include <optional>
#include <string>

namespace zephan {

struct ProfileAchieved {
    std::optional<int64_t> measuredSteps; // position after minus before, when both were read
    int64_t commandedSteps = 0;           // the moves written, added up
    double durationMs = 0;                // from the first move's start to the last move's end
    double peakVelocity = 0;              // steps/s, signed: the move of largest magnitude
    double acceleration = 0;              // steps/s^2: from rest to the peak velocity, at least one loop
};

ProfileAchieved profileAchieved(const ProfileRecord& record);

// "stopped after 6901 of 20000 steps" (a sine: "stopped after 1203 of 2000
// moves"); empty for a run that ended by itself.
std::string stoppedText(const ProfileRecord& record);

// "moved 20000 steps (position 0 to 20000) in 4.160 s; peak 5000 steps/s,
// 31250 steps/s^2", after the stop text when there is one.
std::string achievedText(const ProfileRecord& record);

// "Sine: period 2 x 1000 loops (8 s), peak excursion about +12732 steps,
// net distance 0", from the parameters and the loop timing; from where a
// stopped sine resumes: "Sine: period 2 x 1000 loops (4 s), resumes 37 %
// into it: 1261 loops left (2.522 s), peak excursion about -10731 steps, net
// distance about -10731 steps".
std::string sinePlanText(const ProfileState& state, int32_t loopPeriodTicks, int32_t interpolPoints);

// "trapezoid", "rectangle", "sine"
std::string kindName(ProfileKind kind);

} // namespace zephan
