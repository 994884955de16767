#pragma once
// The read-outs of a loop's frequency response, from points sorted by
// frequency (measured or from a model): values between points are
// interpolated linearly on the log frequency axis (magnitudes in dB, phases
// unwrapped). A figure the points do not reach is empty, not a number. The
// gain margin is read only where the phase of L passes -180 degrees beyond
// the error bars of the points either side; elsewhere it is bounded.
#include "freqresp/LoopPoint.h"

#include <optional>
#include <vector>

namespace zephan::freqresp {

struct PeakSensitivity {
    double hz = 0.0;
    double db = 0.0;
};

// Where the points do not show the phase of L passing -180 above the
// crossover (it passes above the range, or the error bars of the points
// leave open whether and where it does): the phase crossover lies above
// `aboveHz`, and the gain margin is at least `atLeastDb`, the least the
// points from there on allow (|L| taken as falling beyond the range).
struct GainMarginBound {
    double aboveHz = 0.0;
    double atLeastDb = 0.0;
};

struct LoopFigures {
    std::optional<double> bandwidthHz;    // |T| first falls through -3 dB
    std::optional<double> crossoverHz;    // |L| first falls through 1
    std::optional<double> phaseMarginDeg; // 180 + angle of L at the crossover
    std::optional<double> gainMarginDb;   // -|L| in dB where L's phase first passes -180 above the crossover
    std::optional<double> phaseCrossoverHz;
    std::optional<GainMarginBound> gainMarginBound; // with a crossover, where no gain margin is read
    std::optional<PeakSensitivity> peakSensitivity; // largest |S|
};

LoopFigures loopFigures(const std::vector<LoopPoint>& points);

} // namespace zephan::freqresp
