#pragma once
// Reads that came from no drive. A drive that is gone leaves its data line
// idle, so every read gives all ones (-1 in 16 or 32 bits); a drive that
// restarts pauses the same way, then answers with its following error at 0.
// A real signal can sit at -1 too, so only a stretch that no signal makes
// counts: long enough, and entered or left by a jump, or running into the
// end of a run whose drive was gone by then.
#include "warnings/RunWarnings.h"

#include <cstdint>
#include <span>

namespace zephan {

struct StretchRules {
    int minReads = 8;          // shorter stretches of -1 are taken for the signal...
    double minMs = 2.0;        // ... unless they last this long
    int32_t jumpCounts = 8;    // a move into or out of the stretch larger than this is no signal's
    double restartMaxMs = 100; // a drive back within this did not go: it restarted
};

// The stretches of idle reads of `values` (read at `timesMs`) as warnings:
// drive lost, or drive reset itself when it answered again within a moment
// (a drive pauses as it restarts; a cable is not plugged back that fast).
// `goneAtEnd`: the drive did not answer at the end of the run.
RunWarnings idleReadWarnings(std::span<const double> timesMs, std::span<const int32_t> values, bool goneAtEnd,
                             const StretchRules& rules = {});

} // namespace zephan
