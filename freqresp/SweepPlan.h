#pragma once
// The points of a stepped sine and how long each takes. Each point is a
// whole number of cycles, so it starts and ends at phase 0 and the next one
// joins it without a jump: it settles for max(150 ms, one period) and is
// measured for max(300 ms, two periods), both rounded up to whole cycles.
#include "freqresp/LoopPoint.h"
#include "freqresp/SweepSettings.h"

#include <vector>

namespace zephan::freqresp {

inline constexpr double MinSettleMs = 150.0;
inline constexpr double MinMeasureMs = 300.0;

// T = 1 - S magnifies S's error where |S| is near 1: at the top of a sweep,
// where the current ceiling holds the sine to a few counts, T's error bar
// passes the 3 degrees a tuner reads margins by. A point whose bar in T
// passes this (where |T| is -20 dB or more) is measured once more over a
// window up to `LongestWindowFactor` times the shortest, long enough by
// its bar to bring it under; the longer one stands in its place.
inline constexpr double LongerWindowAboveDeg = 1.5;
inline constexpr int LongestWindowFactor = 4;

struct PlannedPoint {
    double hz = 0.0;
    int settleCycles = 0;
    int measureCycles = 0;

    // Measured for `windowFactor` times the shortest window.
    static PlannedPoint at(double hz, int windowFactor = 1);
    double settleMs() const { return 1000.0 * settleCycles / hz; }
    double measureMs() const { return 1000.0 * measureCycles / hz; }
    double durationMs() const { return settleMs() + measureMs(); }
    bool operator==(const PlannedPoint&) const = default;
};

// 1 when the point `p` (S with its relative error) stands; else how many
// times the shortest window it is to be measured again over.
int longerWindowFactor(const LoopPoint& p, double sRelativeError);

// A sine whose cycle spans a whole number of servo loops within a few
// cycles (100 Hz on a 1 ms loop: ten loops a cycle) meets the loop at the
// same few phases every cycle, so the drive's rounding to whole counts
// biases the point the same way all through its window. Such a frequency
// is moved to the nearer side, just enough that over the shortest window
// the sine slips by one of those phases (at most one part in the servo
// loops of that window: 0.33 % on a 1 ms loop); any other is returned as
// it is.
double clearOfServoLoops(double hz, double servoPeriodS);

// The log grid from fromHz to toHz; the top frequency is added when the
// grid does not land on it.
std::vector<double> gridHz(const SweepSettings& settings);

// Up to `settings.refinementPoints` frequencies around the peak at `peakHz`,
// between it and its grid neighbours (on one side only at an end of the range).
std::vector<double> refinementHz(const SweepSettings& settings, double peakHz);

// The whole sweep's streaming time, the refinement points counted at the
// grid's median duration; not the points measured again (a slip, a longer
// window for T), which the run adds as it queues them.
double estimatedSweepMs(const SweepSettings& settings, double effectiveLoopMs);

} // namespace zephan::freqresp
