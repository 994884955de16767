#pragma once
// The effective loop a sweep runs at: the drive's own when it lies within
// 2 to 4 ms (or is the one asked for), else the interpolation that brings
// the drive's servo period there. The sweep changes only the interpolation
// and puts it back at its end.
#include <cstdint>
#include <optional>
#include <string>

namespace zephan::freqresp {

struct SweepLoop {
    int32_t interpolCode = 0;
    double effectiveLoopMs = 0.0;
    std::string problem; // why no interpolation will do; empty when one does
};

// From the mode register (21) as the drive holds it; `wantedMs` the loop a
// person asked for.
SweepLoop sweepLoopFor(int32_t reg21, std::optional<double> wantedMs);

} // namespace zephan::freqresp
