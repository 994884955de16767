#include "freqresp/ControlLaw.h"

#include "drive/DriveRegisterMap.h"

#include <cmath>
#include <stdexcept>

namespace zephan::freqresp {

LoopTiming LoopTiming::fromModeRegister(int32_t reg21)
{
    return {LoopPeriodTicks(loopCode(reg21)) * LoopTickSeconds, InterpolPoints(interpolCode(reg21))};
}

// Kp + Kd (1 - z^-n), and with an integral term over its denominator 1 - z^-1:
//   Kp (1 - z^-1) + Ki + Kd (1 - z^-n)(1 - z^-1).
// Without one, the factor 1 - z^-1 is left out rather than cancelled: a
// closed loop would otherwise keep a spurious pole on the unit circle.
ControlLaw::ControlLaw(const DriveGains& gains, double servoPeriodS, double supplyVolts)
    : gains_(gains), periodS_(servoPeriodS), supplyVolts_(supplyVolts)
{
    if (!(servoPeriodS > 0)) throw std::invalid_argument("servo period must be positive");
    if (!(supplyVolts > 0)) throw std::invalid_argument("supply voltage must be positive");
    const int n = derivativeSpanLoops(gains.kdIndex);
    DelayPolynomial window{std::vector<double>(size_t(n) + 1, 0.0)};
    window.coefficients.front() = 1.0;
    window.coefficients.back() = -1.0;
    DelayPolynomial numerator = DelayPolynomial{{double(gains.kp)}} + window.scaled(gains.kd);
    DelayPolynomial denominator{{1.0}};
    if (gains.ki != 0) {
        const DelayPolynomial difference{{1.0, -1.0}};
        numerator = numerator * difference + DelayPolynomial{{double(gains.ki)}};
        denominator = difference;
    }
    transfer_ = {numerator.scaled(supplyVolts / PidOutputFullScale), denominator};
}

double ControlLaw::noiseGain() const
{
    return (std::abs(double(gains_.kp)) + 2.0 * std::abs(double(gains_.kd))) / PidOutputFullScale;
}

} // namespace zephan::freqresp
