#pragma once
#include "profiles/ProfileDrive.h"
#include "profiles/ProfileState.h"

namespace zephan {

// The phase advances by SineHalfPeriod / ProfileCycles per effective loop up
// to SinePeriodEnd. These are the decimal values the drive's users know, not
// the exact pi: with them a run of n cycles writes 2n moves (or 2n + 1 when
// the summed phase falls just short of the end).
inline constexpr double SineHalfPeriod = 3.14159265358979;
inline constexpr double SinePeriodEnd = 6.28318530717958;
static_assert(SinePeriodEnd == 2 * SineHalfPeriod);

// One 10 ms tick of the sinusoidal profile: one full sine period of velocity
// with peak StepsPerLoop, continuing from SinePhase. The run ends (and the
// phase goes back to 0) at the first tick that finds the period complete, or
// at once when ProfileCycles is 0, which would give no phase step at all.
TickOutcome sinusoidalTick(ProfileState& state, ProfileDrive& drive);

} // namespace zephan
