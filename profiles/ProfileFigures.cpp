/*
 * Works out a profile's distance, time, velocity and acceleration from its parameters and the loop
 * timing, then formats them as label texts. The numbers are computed in one place and the texts
 * are built from them, so both agree.
 */
#include "profiles/ProfileFigures.h"

#include "drive/DriveRegisterMap.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace zephan {

std::string infoForm(double value)
{
    if (value == 0.0) value = 0.0; // no "-0"
    std::string text = std::signbit(value) ? "-" : " ";
    const double magnitude = std::fabs(value);
    char digits[64];
    std::to_chars_result r;
    // The size test comes first so that the cast stays within 64 bits; infinity and NaN fail it
    // and take the general form.
    if (magnitude < 1e15 && magnitude == std::trunc(magnitude))
        r = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(magnitude));
    else
        r = std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::general, 15);
    // The digits have no terminating null, so the copy runs to the returned end. The exponent
    // letter becomes a capital on the way.
    for (const char* p = digits; p != r.ptr; ++p) text.push_back(*p == 'e' ? 'E' : *p);
    return text;
}

ProfileFigureValues profileFigureValues(const ProfileState& state, int32_t loopPeriodTicks, int32_t interpolPoints)
{
    constexpr double T = LoopTickSeconds;
    // Widened before multiplying, so large cycle counts do not overflow 32 bits.
    const auto distance = static_cast<int64_t>(state.StepsPerLoop) * state.ProfileCycles;
    const double time = ((state.ProfileCycles * T) * loopPeriodTicks) * interpolPoints;
    const double loopSeconds = loopPeriodTicks * T;
    const double effectiveLoopSeconds = loopSeconds * interpolPoints;
    // 20 steps per loop at an effective loop of 0.004 s give 5000 steps/s.
    const double velocity = effectiveLoopSeconds != 0.0 ? state.StepsPerLoop / effectiveLoopSeconds : 0.0;
    const double acceleration = loopSeconds != 0.0 ? state.AccelPerLoop / loopSeconds : 0.0;

    return {static_cast<double>(distance), time, velocity, acceleration};
}

ProfileFigureTexts profileFigures(const ProfileState& state, int32_t loopPeriodTicks, int32_t interpolPoints)
{
    const ProfileFigureValues f = profileFigureValues(state, loopPeriodTicks, interpolPoints);
    return {
        "Distance : " + infoForm(f.distance) + "  steps",
        "Time : " + infoForm(f.time) + "  sec.",
        "Velocity  : " + infoForm(f.velocity) + "  steps / sec.",
        "Acceleration  : " + infoForm(f.acceleration),
    };
}

} // namespace zephan
