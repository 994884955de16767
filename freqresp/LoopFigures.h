#pragma once
// The read-outs of a loop's frequency response, from points sorted by
// frequency (measured or from a model): values between points are
// interpolated linearly on the log frequency axis (magnitudes in dB, phases
// unwrapped). A figure the points do not reach is empty, not a number.
#include "freqresp/LoopPoint.h"

#include <optional>
#include <vector>

namespace zephan::freqresp {

struct PeakSensitivity {
    double hz = 0.0;
    double db = 0.0;
};

struct LoopFigures {
    std::optional<double> bandwidthHz;    // |T| first falls through -3 dB
    std::optional<double> crossoverHz;    // |L| first falls through 1
    std::optional<double> phaseMarginDeg; // 180 + angle of L at the crossover
    std::optional<double> gainMarginDb;   // -|L| in dB where L's phase first passes -180 above the crossover
    std::optional<double> phaseCrossoverHz;
    std::optional<PeakSensitivity> peakSensitivity; // largest |S|
};

LoopFigures loopFigures(const std::vector<LoopPoint>& points);

} // namespace zephan::freqresp
