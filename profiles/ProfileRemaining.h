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

} // namespace zephan
