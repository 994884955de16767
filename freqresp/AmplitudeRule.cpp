#include "freqresp/AmplitudeRule.h"

#include "drive/DriveRegisterMap.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zephan::freqresp {

namespace {
// A move carries at most this share of the largest move the register takes.
constexpr double MoveHeadroom = 0.5;
// The |S| peak of a loop with fair margins (about 3.5 dB).
constexpr double ExpectedPeakSensitivity = 1.5;
} // namespace

double expectedSensitivity(double hz, std::vector<KnownSensitivity> known)
{
    std::erase_if(known, [](const KnownSensitivity& k) { return !(k.magnitude > 0) || !(k.hz > 0); });
    if (known.empty()) return 0.0;
    std::sort(known.begin(), known.end(), [](const auto& a, const auto& b) { return a.hz < b.hz; });
    if (known.size() == 1) {
        const KnownSensitivity& only = known.front();
        if (hz <= only.hz) return only.magnitude;
        // Past the crossover |S| levels off, as below.
        return std::min(only.magnitude * std::pow(hz / only.hz, 2.0),
                        std::max(ExpectedPeakSensitivity, only.magnitude));
    }
    auto slope = [](const KnownSensitivity& a, const KnownSensitivity& b) {
        return std::log(b.magnitude / a.magnitude) / std::log(b.hz / a.hz);
    };
    if (hz <= known.front().hz)
        return known.front().magnitude *
               std::pow(hz / known.front().hz, std::clamp(slope(known[0], known[1]), 0.0, 2.0));
    if (hz >= known.back().hz) {
        // Past the crossover |S| levels off: a rise carried on from below the
        // peak would shrink the sine far too much, so it stops at the largest
        // |S| seen (and at least a moderate peak).
        const auto& last = known.back();
        double largest = ExpectedPeakSensitivity;
        for (const auto& k : known) largest = std::max(largest, k.magnitude);
        const double carried =
            last.magnitude * std::pow(hz / last.hz, std::clamp(slope(known[known.size() - 2], last), 0.0, 2.0));
        return std::min(carried, std::max(largest, last.magnitude));
    }
    const auto above =
        std::lower_bound(known.begin(), known.end(), hz, [](const auto& k, double f) { return k.hz < f; });
    const auto& a = *(above - 1);
    return a.magnitude * std::pow(hz / a.hz, slope(a, *above));
}

PointAmplitude pointAmplitude(double hz, const std::vector<KnownSensitivity>& known, const SweepSettings& settings,
                              double countsPerStep, double effectiveLoopMs)
{
    const double largestMove = MoveHeadroom * MoveStepsLimit / (2.0 * std::numbers::pi * hz * effectiveLoopMs * 1e-3);
    const double limit = std::min(settings.travelLimitSteps, largestMove);
    // The drive ramps between the moves' ends, which keeps about sinc^2(f Teff)
    // of the sine at f (half of it at 100 Hz and 4 ms).
    const double x = std::numbers::pi * hz * effectiveLoopMs * 1e-3;
    const double ramped = std::pow(std::sin(x) / x, 2.0);
    const double s = expectedSensitivity(hz, known) * ramped;
    const double wanted = s > 0 ? settings.targetErrorCounts / (s * countsPerStep) : limit;
    if (wanted >= limit) return {limit, true};
    return {std::max(1.0, wanted), false};
}

} // namespace zephan::freqresp
