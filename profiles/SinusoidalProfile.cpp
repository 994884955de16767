/*
 * Writes one sine period of velocity, keeping the phase in the state between ticks.
 */
#include "profiles/SinusoidalProfile.h"

#include "drive/DriveRegisterMap.h"
#include "textnumbers/LeadingNumber.h"

#include <cmath>

namespace zephan {

TickOutcome sinusoidalTick(ProfileState& state, ProfileDrive& drive)
{
    int32_t status = drive.readStatus();
    if (!(SinePeriodEnd > state.SinePhase) || state.ProfileCycles == 0) {
        state.SinePhase = 0.0;
        return TickOutcome::EndedBeforeMoves;
    }
    for (int moves = 0; moves < MaxMovesPerTick && SinePeriodEnd > state.SinePhase && hasMoveRoom(status); ++moves) {
        // The phase steps before the sine is taken, so 2 cycles give moves at a quarter, half,
        // three quarters and the whole of the period.
        state.SinePhase = SineHalfPeriod / static_cast<double>(state.ProfileCycles) + state.SinePhase;
        const double velocity = state.StepsPerLoop * std::sin(state.SinePhase);
        status = drive.writeMove(WholeNumber32(velocity));
    }
    return TickOutcome::Running;
}

} // namespace zephan
