/*
 * Converts units, carries the error of S over to T and L, and lays out logarithmic frequency
 * grids.
 */
#include "freqresp/LoopPoint.h"

#include <cmath>
#include <numbers>

namespace zephan::freqresp {

double decibels(double magnitude) { return 20.0 * std::log10(magnitude); }

double degrees(Complex value) { return std::arg(value) * 180.0 / std::numbers::pi; }

double LoopPoint::complementaryRelativeError(double sRelativeError) const
{
    const double t = std::abs(complementary());
    return t > 0 ? sRelativeError * std::abs(sensitivity) / t : INFINITY;
}

double LoopPoint::openLoopRelativeError() const
{
    // Without this, an exact point with T = 0 would be given an infinite error.
    if (relativeError == 0.0) return 0.0;
    const double t = std::abs(complementary());
    return t > 0 ? relativeError / t : INFINITY;
}

std::vector<double> logSpacedHz(double fromHz, double toHz, int count)
{
    std::vector<double> hz;
    if (count < 1) return hz;
    if (count == 1) return {fromHz};
    // Both ends are included: 1 to 100 Hz with count 3 gives 1, 10 and 100.
    const double step = std::log(toHz / fromHz) / (count - 1);
    hz.reserve(size_t(count));
    for (int i = 0; i < count; ++i) hz.push_back(fromHz * std::exp(step * i));
    return hz;
}

} // namespace zephan::freqresp
