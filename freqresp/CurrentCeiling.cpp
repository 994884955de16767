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

namespace {

// The register reads whole counts, rounded: the peak lies at most this far
// above a reading.
constexpr double ReadingRoundingCounts = 0.5;

// How much more current per step of amplitude `hz` may ask than the
// reading's point did (see the header).
double growthTo(double hz, double expectedSensitivity, const CurrentReading& r)
{
    if (r.hz >= hz) return 1.0;
    const double ratio = hz / r.hz;
    if (!(expectedSensitivity > 0) || !(r.sensitivity > 0) || !(r.complementary > 0)) return ratio;
    return std::min(ratio * std::max(1.0, expectedSensitivity / r.sensitivity),
                    ratio * ratio * (1.0 + expectedSensitivity) / r.complementary);
}

} // namespace

std::optional<double> currentCapSteps(double hz, double expectedSensitivity,
                                      const std::vector<CurrentReading>& readings, double ceiling)
{
    std::optional<double> upper; // per step: the least of what the readings under the ceiling bound
    double lower = 0.0;          // per step: at least what a try over it drew, clipped as it may have been
    for (const CurrentReading& r : readings) {
        if (!(r.amplitudeSteps > 0) || !(r.peakCounts >= 0)) continue;
        if (r.peakCounts > ceiling) {
            if (r.hz <= hz) lower = std::max(lower, r.peakCounts / r.amplitudeSteps);
            continue;
        }
        const double bound =
            (r.peakCounts + ReadingRoundingCounts) / r.amplitudeSteps * growthTo(hz, expectedSensitivity, r);
        upper = std::min(upper.value_or(bound), bound);
    }
    if (!upper && lower == 0.0) return std::nullopt;
    return ceiling / std::max(upper.value_or(0.0), lower);
}

} // namespace zephan::freqresp
