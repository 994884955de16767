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

} // namespace zephan
