#include "profiles/ProfileRemaining.h"

#include "profiles/SinusoidalProfile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zephan {

std::optional<long long> movesToWrite(ProfileKind kind, const ProfileState& s)
{
    const long long cycles = std::max(0, s.ProfileCycles);
    switch (kind) {
    case ProfileKind::Rectangular:
        return cycles;
    case ProfileKind::Trapezoidal: {
        if (!(s.AccelPerLoop > 0)) return std::nullopt;
        const double cruise = std::abs(double(s.StepsPerLoop));
        const double reached = std::min(cruise, std::abs(s.TrapzVelocity) + s.AccelPerLoop * double(cycles));
        return cycles + static_cast<long long>(std::ceil(reached / s.AccelPerLoop));
    }
    case ProfileKind::Sinusoidal:
        if (s.ProfileCycles <= 0) return s.ProfileCycles == 0 ? std::optional<long long>(0) : std::nullopt;
        return static_cast<long long>(std::ceil((SinePeriodEnd - s.SinePhase) / (SineHalfPeriod / s.ProfileCycles)));
    }
    return std::nullopt;
}

std::optional<SineCourse> sineCourse(const ProfileState& s)
{
    const std::optional<long long> moves = movesToWrite(ProfileKind::Sinusoidal, s);
    if (!moves) return std::nullopt;
    SineCourse course;
    course.moves = std::max(0LL, *moves);
    if (course.moves == 0) return course;
    // The sum of the first j moves in closed form, whatever the cycles:
    // sum_{k=1..j} sin(p0 + k d) = sin(j d / 2) sin(p0 + (j + 1) d / 2) / sin(d / 2).
    const double d = SineHalfPeriod / s.ProfileCycles, p0 = s.SinePhase;
    const auto sumOf = [&](double j) {
        return s.StepsPerLoop * std::sin(j * d / 2) * std::sin(p0 + (j + 1) * d / 2) / std::sin(d / 2);
    };
    course.netSteps = sumOf(double(course.moves));
    course.peakExcursion = course.netSteps;
    // The moves go one way up to half the period and back after it, so the
    // sum turns at the last move before it, if the start lies before it.
    if (p0 < SineHalfPeriod) {
        const double turn = std::min(double(course.moves), std::floor((SineHalfPeriod - p0) / d));
        if (std::abs(sumOf(turn)) > std::abs(course.peakExcursion)) course.peakExcursion = sumOf(turn);
    }
    return course;
}

} // namespace zephan
