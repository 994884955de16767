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
    double sensitivity = 0.0;   // |S| measured there; 0: not known
    double complementary = 0.0; // |T| measured there; 0: not known
};

// The largest amplitude at `hz` expected to keep the peak under `ceiling`.
// Each reading under the ceiling bounds the current per step of amplitude
// there: the register reads whole counts, so the peak lies at most half a
// count above it (a reading of 0 too). Towards higher frequencies the bound
// grows by the lesser of two rises: |C| |S|, with |C| rising at most in
// proportion to the frequency (a PD) and |S| towards the
// `expectedSensitivity` here; and |T| / |P|, with |1/P| rising at most as
// the frequency's square (an inertia) and |T| at most 1 + |S|. Towards lower
// ones it does not shrink. The least bound holds; a try over the ceiling at
// or below `hz` (clipped, it reads low) sets the least it can be. Towards
// the |S| peak the current rises much faster than the frequency: a rise
// left out drove a loop with an integral into its current limit, and into a
// limit cycle that outlasted the sine. Empty when nothing is known.
std::optional<double> currentCapSteps(double hz, double expectedSensitivity,
                                      const std::vector<CurrentReading>& readings, double ceiling);

} // namespace zephan::freqresp
