#include "ControlLaw.h"

#include "DriveRegisterMap.h"

#include <cmath>
#include <stdexcept>

namespace zephan::freqresp {

LoopTiming LoopTiming::fromModeRegister(int32_t reg21)
{
    return {LoopPeriodTicks(loopCode(reg21)) * LoopTickSeconds, InterpolPoints(interpolCode(reg21))};
}

// Over the integrator's denominator 1 - z^-1:
//   Kp (1 - z^-1) + Ki + Kd (1 - z^-n)(1 - z^-1).
ControlLaw::ControlLaw(const DriveGains& gains, double servoPeriodS, double supplyVolts)
    : gains_(gains), periodS_(servoPeriodS), supplyVolts_(supplyVolts)
{
    if (!(servoPeriodS > 0)) throw std::invalid_argument("servo period must be positive");
    if (!(supplyVolts > 0)) throw std::invalid_argument("supply voltage must be positive");
    const int n = derivativeSpanLoops(gains.kdIndex);
    const DelayPolynomial difference{{1.0, -1.0}};
    DelayPolynomial window{std::vector<double>(size_t(n) + 1, 0.0)};
    window.coefficients.front() = 1.0;
    window.coefficients.back() = -1.0;
    const DelayPolynomial numerator = difference.scaled(gains.kp) + DelayPolynomial{{double(gains.ki)}} +
                                      (window * difference).scaled(gains.kd);
    transfer_ = {numerator.scaled(supplyVolts / PidOutputFullScale), difference};
}

double ControlLaw::noiseGain() const
{
    return (std::abs(double(gains_.kp)) + 2.0 * std::abs(double(gains_.kd))) / PidOutputFullScale;
}

} // namespace zephan::freqresp
