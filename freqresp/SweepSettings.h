#pragma once
// What a person sets for a frequency sweep, and the checks that refuse a
// sweep the drive's timing cannot carry.
#include <string>

namespace zephan::freqresp {

struct SweepSettings {
    double fromHz = 1.0;
    double toHz = 100.0;
    int pointsPerDecade = 5;
    // Points added around the largest |S| of the grid (3 or 4 fit; 0: none).
    int refinementPoints = 4;
    // The error amplitude each point aims at: large enough that friction
    // and quantisation stay small beside it.
    double targetErrorCounts = 100.0;
    // The largest amplitude of commanded position, in steps.
    double travelLimitSteps = 1000.0;

    bool operator==(const SweepSettings&) const = default;
};

// Reads between moves need at least this long a move; longer than the
// other bound, the move rate's images come close to the top frequencies.
inline constexpr double ShortestSweepLoopMs = 2.0;
inline constexpr double LongestSweepLoopMs = 4.0;

inline constexpr int MaxPointsPerDecade = 50;

// Half the move rate at this effective loop: the top frequency stays below
// it, clear of the rate's first image.
inline constexpr double moveRateHalfHz(double effectiveLoopMs) { return 500.0 / effectiveLoopMs; }

// Empty when the settings can run at this effective loop, else why not.
std::string sweepSettingsProblem(const SweepSettings& settings, double effectiveLoopMs);

} // namespace zephan::freqresp
