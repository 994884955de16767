#pragma once
#include "profiles/ProfileRecord.h"
#include "profiles/ProfileState.h"

#include <optional>

namespace zephan {

// Moves a running profile has still to write from its state: the cycles
// left (rectangular), the cycles left and the ramp down from the velocity
// they reach (trapezoid), the phase left to the end of the period (sine).
// None when the run has no end of its own (a sine with negative cycles, a
// ramp that cannot come down).
std::optional<long long> movesToWrite(ProfileKind kind, const ProfileState& state);

// Where a sine goes from the phase it starts at (0, or where a stopped run
// left it): the sum of its moves StepsPerLoop x sin(phase) and the farthest
// that sum gets from the start, signed, both from the start's position;
// rounding of the single moves aside. None without an end of its own
// (negative cycles).
struct SineCourse {
    long long moves = 0;
    double netSteps = 0;
    double peakExcursion = 0;
};
std::optional<SineCourse> sineCourse(const ProfileState& state);

} // namespace zephan
