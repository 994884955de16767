#include "freqresp/SweepPlan.h"

#include "drive/DriveRegisterMap.h"
#include "freqresp/Median.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace zephan::freqresp {

namespace {
// Servo loops in the repeating pattern of a locked sine, at most: longer
// patterns spread the rounding over enough phases to average it out.
constexpr int LockedPatternLoops = 20;
// A frequency this close to a grid point (as a ratio) is that point.
constexpr double SameHzRatio = 1.01;
// Below -20 dB of |T| the loop no longer follows: T's phase there is not
// what its margins are read by.
constexpr double LeastCheckedComplementary = 0.1;
} // namespace

PlannedPoint PlannedPoint::at(double hz, int windowFactor)
{
    const double periodMs = 1000.0 / hz;
    const int settle = std::max(1, int(std::ceil(MinSettleMs / periodMs - 1e-9)));
    const int measure = std::max(2, int(std::ceil(windowFactor * MinMeasureMs / periodMs - 1e-9)));
    return {hz, settle, measure};
}

int longerWindowFactor(const LoopPoint& p, double sRelativeError)
{
    if (std::abs(p.complementary()) < LeastCheckedComplementary) return 1;
    const double bar = p.complementaryRelativeError(sRelativeError);
    const double goal = std::sin(LongerWindowAboveDeg * std::numbers::pi / 180.0);
    if (!(bar > goal)) return 1;
    // The bar falls as the root of the window.
    return std::clamp(int(std::ceil(bar * bar / (goal * goal))), 2, LongestWindowFactor);
}

double clearOfServoLoops(double hz, double servoPeriodS)
{
    const double cyclesPerLoop = hz * servoPeriodS;
    const double windowLoops = MinMeasureMs * 1e-3 / servoPeriodS; // the shortest any point has
    // A pattern of q loops: the sine's phase at the loops repeats after q
    // of them, save a slip of q x (cyclesPerLoop - p / q) cycles each time.
    for (int q = 1; q <= LockedPatternLoops; ++q) {
        const double p = std::round(cyclesPerLoop * q);
        const double offset = cyclesPerLoop - p / q;
        const double slipPerLoop = 1.0 / (q * windowLoops); // one phase of q over the window
        // To the nearer side: 100 Hz, a range's usual top, moves up and
        // keeps the whole range (far below half the move rate).
        if (p > 0 && std::abs(offset) < slipPerLoop * (1.0 - 1e-9))
            return (p / q + (offset >= 0 ? slipPerLoop : -slipPerLoop)) / servoPeriodS;
    }
    return hz;
}

std::vector<double> gridHz(const SweepSettings& s)
{
    std::vector<double> hz;
    for (int k = 0;; ++k) {
        const double f = s.fromHz * std::pow(10.0, double(k) / s.pointsPerDecade);
        if (f > s.toHz * (1 + 1e-9)) break;
        hz.push_back(f);
    }
    if (hz.back() * SameHzRatio < s.toHz) hz.push_back(s.toHz);
    return hz;
}

std::vector<double> refinementHz(const SweepSettings& s, double peakHz)
{
    const int n = s.refinementPoints;
    if (n == 0) return {};
    const double step = std::pow(10.0, 1.0 / s.pointsPerDecade);
    const bool atBottom = peakHz <= s.fromHz * SameHzRatio;
    const bool atTop = peakHz * SameHzRatio >= s.toHz;
    std::vector<double> hz;
    if (atBottom || atTop) {
        // All points on the inside, evenly within one grid step.
        for (int k = 1; k <= n; ++k) hz.push_back(peakHz * std::pow(step, (atTop ? -1.0 : 1.0) * k / (n + 1)));
    } else {
        // Half on each side (the lower side gets the odd one).
        const int below = (n + 1) / 2, above = n / 2;
        for (int k = below; k >= 1; --k) hz.push_back(peakHz * std::pow(step, -double(k) / (below + 1)));
        for (int k = 1; k <= above; ++k) hz.push_back(peakHz * std::pow(step, double(k) / (above + 1)));
    }
    std::sort(hz.begin(), hz.end());
    return hz;
}

double estimatedSweepMs(const SweepSettings& s, double effectiveLoopMs)
{
    const std::vector<double> grid = gridHz(s);
    std::vector<double> durations;
    for (double f : grid) durations.push_back(PlannedPoint::at(f).durationMs());
    double total = std::accumulate(durations.begin(), durations.end(), 0.0);
    // A peak lies above the few long points at the bottom of the range:
    // the median point's time, not the mean, is what one around it takes.
    total += s.refinementPoints * medianOf(durations);
    // The buffer's fill at the start and its run-out at the end.
    return total + 2.0 * MoveBufferEntries * effectiveLoopMs;
}

} // namespace zephan::freqresp
