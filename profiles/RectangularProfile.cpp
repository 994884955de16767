/*
 * Writes moves of constant velocity, the status returned by each write deciding whether another
 * follows.
 */
#include "profiles/RectangularProfile.h"

#include "drive/DriveRegisterMap.h"

namespace zephan {

TickOutcome rectangularTick(ProfileState& state, ProfileDrive& drive)
{
    int32_t status = drive.readStatus();
    if (state.ProfileCycles < 1) return TickOutcome::EndedBeforeMoves;
    for (int moves = 0; moves < MaxMovesPerTick && hasMoveRoom(status) && state.ProfileCycles > 0; ++moves) {
        --state.ProfileCycles;
        status = drive.writeMove(state.StepsPerLoop);
    }
    // Cycles used up just now end the run next tick.
    return TickOutcome::Running;
}

} // namespace zephan
