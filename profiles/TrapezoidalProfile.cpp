/*
 * Ramps a velocity up, holds it and ramps it down, one move per loop. The velocity and the cycles
 * left live in the state, so each tick takes up the ramp where the last one left it.
 */
#include "profiles/TrapezoidalProfile.h"

#include "drive/DriveRegisterMap.h"
#include "textnumbers/LeadingNumber.h"

namespace zephan {

TickOutcome trapezoidalTick(ProfileState& state, ProfileDrive& drive)
{
    int32_t status = drive.readStatus();
    // Direction and phase hold for the whole tick: cycles running out in the
    // middle of a tick leave the ramp-down to the next one.
    const bool positive = state.StepsPerLoop > 0;
    const bool rampUpAndCruise = state.ProfileCycles > 0;
    const double accel = state.AccelPerLoop;
    const double cruise = state.StepsPerLoop;
    double& v = state.TrapzVelocity;

    int moves = 0;
    const auto mayWrite = [&] { return moves < MaxMovesPerTick && hasMoveRoom(status); };
    const auto write = [&](double velocity) {
        status = drive.writeMove(WholeNumber32(velocity));
        ++moves;
    };

    if (rampUpAndCruise) {
        while (mayWrite() && state.ProfileCycles > 0) {
            --state.ProfileCycles;
            v = positive ? v + accel : v - accel;
            // Clamps the last ramp step: with accel 3 and cruise 7 the moves are 3, 6, 7, 7.
            if (positive ? v > cruise : v < cruise) v = cruise;
            write(v);
        }
    } else if (positive) {
        while (v > 0 && mayWrite()) {
            v = v - accel;
            // Only the written move is clamped; v keeps its overshoot, which ends the loop and the
            // run. From 5 with accel 2 the moves are 3, 1, 0 and v is left at -1 until it is reset
            // below.
            write(v < 0 ? 0.0 : v);
        }
    } else {
        while (v < 0 && mayWrite()) {
            v = v + accel;
            write(v > 0 ? 0.0 : v);
        }
    }

    const bool goesOn = positive ? v > 0 : v < 0;
    if (goesOn) return TickOutcome::Running;
    v = 0.0;
    return TickOutcome::EndedAfterMoves;
}

void trapezoidStopped(ProfileState& state) { state.TrapzVelocity = 0.0; }

} // namespace zephan
