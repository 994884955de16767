#include "freqresp/DesignPlant.h"

#include "freqresp/Median.h"

#include <algorithm>
#include <cmath>

namespace zephan::freqresp {

namespace {

constexpr double GridFromHz = 0.5;
constexpr int GridPoints = 240;
// A point's deviation from the model within this many error bars is taken
// for the measurement's noise.
constexpr double CoverageBars = 2.0;
constexpr double LeastPointError = 0.01; // no point is known better than 1 %
// A departure beyond the error bars this large (ln, about 35 %) is named a
// resonance; a median departure this large a model that misses throughout.
constexpr double ResonanceDeparture = 0.3;
constexpr double ThroughoutMisfit = 0.25;

struct Departure {
    double hz;
    Complex correction; // ln(measured / model), less what the error bar explains
    double error;       // the point's relative error
};

double octavesOutside(double hz, double fromHz, double toHz)
{
    if (hz > toHz) return std::log2(hz / toHz);
    if (hz < fromHz) return std::log2(fromHz / hz);
    return 0.0;
}

// Linear on the log frequency axis between a and b.
double fractionBetween(double hz, double a, double b) { return std::log(hz / a) / std::log(b / a); }

} // namespace

double DesignPlant::uncertaintyAt(double f) const
{
    if (hz.empty()) return LeastUncertainty;
    const auto above = std::lower_bound(hz.begin(), hz.end(), f);
    if (above == hz.begin()) return uncertainty.front();
    if (above == hz.end()) return uncertainty.back();
    const size_t i = size_t(above - hz.begin());
    const double x = fractionBetween(f, hz[i - 1], hz[i]);
    return uncertainty[i - 1] + x * (uncertainty[i] - uncertainty[i - 1]);
}

DesignPlant designPlant(const LoopUnderDesign& loop)
{
    DesignPlant d;
    std::vector<Departure> points;
    std::vector<double> informativeMisfits;
    // A point known worse than InformativeError neither corrects the model
    // nor vouches for it: its departure may be its own error (at the top of
    // a sweep it passes twice its bar about once in four).
    for (const MeasuredPlantPoint& p : loop.measured) {
        const double error = std::max(p.relativeError, LeastPointError);
        if (!(error <= InformativeError)) continue;
        const Complex departure = std::log(p.plant / loop.model.at(p.hz));
        const double size = std::abs(departure);
        const double kept = size > 0 ? std::max(0.0, 1.0 - CoverageBars * error / size) : 0.0;
        points.push_back({p.hz, departure * kept, error});
        if (size * kept > d.largestDeparture) d.largestDeparture = size * kept, d.largestDepartureHz = p.hz;
        informativeMisfits.push_back(size);
        d.vouchedFromHz = d.vouchedFromHz > 0 ? std::min(d.vouchedFromHz, p.hz) : p.hz;
        d.vouchedToHz = std::max(d.vouchedToHz, p.hz);
    }
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.hz < b.hz; });
    d.noPointVouches = points.empty() && !loop.measured.empty();
    // How far the well-measured points typically leave the model: the median,
    // so a resonance the points show (and the correction holds) does not
    // count everywhere.
    const double misfit = informativeMisfits.empty() ? 0.0 : medianOf(informativeMisfits);
    d.misfit = misfit;

    d.hz = logSpacedHz(GridFromHz, 0.999 * loop.timing.nyquistHz(), GridPoints);
    for (const Departure& p : points) d.hz.push_back(p.hz);
    std::sort(d.hz.begin(), d.hz.end());
    d.hz.erase(std::unique(d.hz.begin(), d.hz.end()), d.hz.end());

    // The error bar of the points around a frequency, carried on beyond them.
    const std::vector<Departure>& vouched = points;
    auto errorAt = [&](double f) {
        if (vouched.empty()) return 0.0;
        const auto above = std::lower_bound(vouched.begin(), vouched.end(), f,
                                            [](const Departure& p, double hz) { return p.hz < hz; });
        if (above == vouched.begin()) return vouched.front().error;
        if (above == vouched.end()) return vouched.back().error;
        const double x = fractionBetween(f, (above - 1)->hz, above->hz);
        return (above - 1)->error + x * (above->error - (above - 1)->error);
    };

    d.plant.reserve(d.hz.size());
    d.uncertainty.reserve(d.hz.size());
    for (double f : d.hz) {
        Complex correction = 0.0;
        double doubt = 0.0; // of the interpolation between two points
        const auto above =
            std::lower_bound(points.begin(), points.end(), f, [](const Departure& p, double hz) { return p.hz < hz; });
        if (above != points.end() && above->hz == f) {
            correction = above->correction;
        } else if (above != points.begin() && above != points.end()) {
            const Departure& a = *(above - 1);
            const double x = fractionBetween(f, a.hz, above->hz);
            correction = a.correction + x * (above->correction - a.correction);
            // A correction that changes steeply between two points leaves
            // the shape between them open: most doubt midway.
            doubt = 2.0 * x * (1.0 - x) * std::abs(above->correction - a.correction);
        }
        d.plant.push_back(loop.model.at(f) * std::exp(correction));
        const double here = std::max(LeastUncertainty, std::hypot(CoverageBars * errorAt(f), misfit));
        const double beyond =
            vouched.empty() ? 0.0 : UncertaintyPerOctaveBeyond * octavesOutside(f, d.vouchedFromHz, d.vouchedToHz);
        d.uncertainty.push_back(d.noPointVouches ? 1.0 : here + doubt + beyond);
    }
    return d;
}

std::string plantDoubt(const DesignPlant& p)
{
    const auto percent = [](double share) { return std::to_string(int(std::lround(100.0 * share))) + " %"; };
    if (p.noPointVouches)
        return "no measured point knows the plant within " + percent(InformativeError) +
               ": the sweep's error bars are too wide";
    if (p.misfit > ThroughoutMisfit)
        return "the model misses the measured plant throughout (by " + percent(p.misfit) +
               " at the median point: friction, backlash or resonances between the points)";
    if (p.largestDeparture > ResonanceDeparture) {
        const double hz = std::round(p.largestDepartureHz * 10.0) / 10.0;
        std::string at = std::to_string(hz);
        at.erase(at.find('.') + 2);
        return "the measured plant departs from the model by " + percent(std::expm1(p.largestDeparture)) + " at " + at +
               " Hz (a resonance)";
    }
    return {};
}

} // namespace zephan::freqresp
