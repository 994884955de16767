#pragma once
#include "profiles/ProfileState.h"

#include <string>

namespace zephan {

// A figure as the window shows it: " " or "-", then the magnitude. Integral
// values below 1e15 without a point; others with "." and at most 15
// significant digits, trailing zeros dropped, "0." before a fraction below 1;
// magnitudes of 1e15 and above or below 1e-4 in exponent form ("1.5E-05",
// "4.61168601413242E+18"). The same whatever the locale.
std::string infoForm(double value);

// The four label texts of the figures frame.
struct ProfileFigureTexts {
    std::string distance;
    std::string time;
    std::string velocity;
    std::string acceleration;
};

// The figures as numbers.
struct ProfileFigureValues {
    double distance;     // steps
    double time;         // s
    double velocity;     // steps / s
    double acceleration; // steps / s^2
};

// Distance, time, velocity and acceleration of the profile at the drive's
// loop timing. Velocity and acceleration read 0 while the timing is unknown
// (LoopPeriodTicks or InterpolPoints 0, before a drive was identified).
ProfileFigureValues profileFigureValues(const ProfileState& state, int32_t loopPeriodTicks, int32_t interpolPoints);
// The same in the window's texts.
ProfileFigureTexts profileFigures(const ProfileState& state, int32_t loopPeriodTicks, int32_t interpolPoints);

} // namespace zephan
