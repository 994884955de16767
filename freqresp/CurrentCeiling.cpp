#include "freqresp/CurrentCeiling.h"

#include <algorithm>
#include <cmath>

namespace zephan::freqresp {

std::optional<double> peakCurrentCeilingCounts(double limitAmps, double ampsPerCount)
{
    if (!(ampsPerCount > 0) || !(limitAmps > 0)) return std::nullopt;
    // The register reads whole counts: a ceiling that is a whole number of
    // counts must not fall a floating-point hair under it, or a reading at
    // the ceiling would count as over it (0.6 x 1 A / 0.2 A is 2.9999...).
    return std::round(PeakCurrentShareOfLimit * limitAmps / ampsPerCount * 1e6) / 1e6;
}

std::optional<double> currentCapSteps(double hz, const std::vector<CurrentReading>& readings, double ceiling)
{
    // Of several readings at one frequency (a point tried again) the one that
    // drew the most per step: a try that met the current limit reads low.
    auto perStep = [](const CurrentReading& r) { return r.peakCounts / r.amplitudeSteps; };
    auto nearer = [&](const CurrentReading& r, const CurrentReading* best, bool fromBelow) {
        if (!best) return true;
        if (r.hz != best->hz) return fromBelow ? r.hz > best->hz : r.hz < best->hz;
        return perStep(r) > perStep(*best);
    };
    const CurrentReading* below = nullptr;
    const CurrentReading* above = nullptr;
    for (const CurrentReading& r : readings) {
        if (!(r.amplitudeSteps > 0) || !(r.peakCounts > 0)) continue;
        if (r.hz <= hz && nearer(r, below, true)) below = &r;
        if (r.hz > hz && nearer(r, above, false)) above = &r;
    }
    const CurrentReading* nearest = below ? below : above;
    if (!nearest) return std::nullopt;
    const double growth = below ? hz / below->hz : 1.0;
    return ceiling / (perStep(*nearest) * growth);
}

} // namespace zephan::freqresp
