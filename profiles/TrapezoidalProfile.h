#pragma once
#include "profiles/ProfileDrive.h"
#include "profiles/ProfileState.h"

namespace zephan {

// One 10 ms tick of the trapezoidal profile. TrapzVelocity ramps by
// AccelPerLoop per effective loop towards StepsPerLoop (whose sign is the
// direction) while ProfileCycles counts ramp-up and cruise down; a tick that
// starts with no cycle left ramps down to 0 instead. The run ends (velocity
// back to 0) after a tick that leaves the velocity at or past 0.
TickOutcome trapezoidalTick(ProfileState& state, ProfileDrive& drive);

// A stop lets the drive run its buffer dry, which leaves the axis at rest, so
// the next trapezoidal run ramps up from 0 rather than stepping straight to
// the velocity the stopped run had reached.
void trapezoidStopped(ProfileState& state);

} // namespace zephan
