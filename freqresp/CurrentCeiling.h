#pragma once
// The peak current a sweep's sine may draw: a share of the drive's current
// limit, in counts of the peak current register. Each point's peak is read
// after it; the next points' amplitude is held so that, by the current per
// step of amplitude seen below them, their peak stays under the ceiling.
#include <optional>
#include <vector>

namespace zephan::freqresp {

// The sine stays under this share of the current limit.
inline constexpr double PeakCurrentShareOfLimit = 0.6;

// The ceiling in peak current counts for a limit of `limitAmps`, read in
// steps of `ampsPerCount`; empty when the drive's model has no current scale.
std::optional<double> peakCurrentCeilingCounts(double limitAmps, double ampsPerCount);

struct CurrentReading {
    double hz = 0.0;
    double amplitudeSteps = 0.0;
    double peakCounts = 0.0;
};

// The largest amplitude at `hz` expected to keep the peak under `ceiling`:
// the current per step of amplitude of the nearest point below (else above),
// grown in proportion to the frequency above it (between an inertia's
// square below the crossover and the flat error above it; a point that
// still passes the ceiling is tried again lower). Empty when nothing is known.
std::optional<double> currentCapSteps(double hz, const std::vector<CurrentReading>& readings, double ceiling);

} // namespace zephan::freqresp
