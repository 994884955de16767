#pragma once
#include <cstdint>

namespace zephan {

// The profile parameters and the generators' state. They belong to the test
// profile window but outlive it: a run stopped by STOP, Done or closing the
// window continues from SinePhase / TrapzVelocity when started again.
struct ProfileState {
    int32_t ProfileCycles = 0;  // counted down by the rectangular and trapezoidal runs
    int32_t StepsPerLoop = 0;   // cruise or peak velocity, steps per effective loop
    double AccelPerLoop = 0.0;  // trapezoid ramp, steps per effective loop per loop
    double SinePhase = 0.0;     // radians; back to 0 only when a sine run ends by itself
    double TrapzVelocity = 0.0; // steps per effective loop; back to 0 only when a trapezoid run ends by itself

    bool operator==(const ProfileState&) const = default;
};

} // namespace zephan
