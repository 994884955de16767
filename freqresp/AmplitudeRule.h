#pragma once
// How large a point's sine is: the error amplitude aimed at, over the |S|
// expected there (from the points measured so far), under the travel limit
// and under the largest move the drive takes.
#include "freqresp/SweepSettings.h"

#include <vector>

namespace zephan::freqresp {

struct KnownSensitivity {
    double hz = 0.0;
    double magnitude = 0.0; // |S|
};

struct PointAmplitude {
    double steps = 0.0;
    bool atTravelLimit = false; // the error will fall short of the target
};

// |S| expected at `hz`: between two known points interpolated on log-log
// axes; beyond them carried on with the slope of the nearest two, held to
// 0..2 (|S| of a loop with an integrating plant rises at most as f^2), and
// above them no higher than the largest |S| known (at least 1.5). 0 when
// nothing is known yet (the travel limit's worth).
double expectedSensitivity(double hz, std::vector<KnownSensitivity> known);

PointAmplitude pointAmplitude(double hz, const std::vector<KnownSensitivity>& known, const SweepSettings& settings,
                              double countsPerStep, double effectiveLoopMs);

} // namespace zephan::freqresp
