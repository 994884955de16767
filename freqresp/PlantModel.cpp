#include "freqresp/PlantModel.h"

#include <cmath>
#include <stdexcept>

namespace zephan::freqresp {

// Over one period T with the voltage u held: v' = -a v + K u, x' = v gives
//   v(T) = e^-aT v + K q u,  x(T) = x + q v + K r u,
//   q = (1 - e^-aT) / a,  r = (T - q) / a,
// so P(z) = K (r z^-1 + (q^2 - e^-aT r) z^-2) / ((1 - z^-1)(1 - e^-aT z^-1)).
// For small aT the series keeps r from cancelling away.
DelayFraction PlantModel::transfer() const
{
    if (!(servoPeriodS > 0)) throw std::invalid_argument("servo period must be positive");
    if (pole < 0 || delayLoops < 0) throw std::invalid_argument("plant pole and delay must not be negative");
    const double T = servoPeriodS;
    const double aT = pole * T;
    const double decay = std::exp(-aT);
    const double q = aT > 0 ? -std::expm1(-aT) / pole : T;
    const double r = aT < 1e-4 ? T * T * (0.5 - aT / 6.0 + aT * aT / 24.0) : (T - q) / pole;
    std::vector<double> numerator(size_t(delayLoops) + 3, 0.0);
    numerator[size_t(delayLoops) + 1] = gain * r;
    numerator[size_t(delayLoops) + 2] = gain * (q * q - decay * r);
    return {{numerator}, DelayPolynomial{{1.0, -1.0}} * DelayPolynomial{{1.0, -decay}}};
}

} // namespace zephan::freqresp
