#pragma once
#include "profiles/ProfileDrive.h"
#include "profiles/ProfileState.h"

namespace zephan {

// One 10 ms tick of the rectangular profile: StepsPerLoop steps per effective
// loop for ProfileCycles loops, counting ProfileCycles down by one per move.
// The run ends at the first tick that finds no cycle left.
TickOutcome rectangularTick(ProfileState& state, ProfileDrive& drive);

} // namespace zephan
