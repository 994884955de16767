#pragma once
// One frequency sweep as the window keeps, compares and stores it: what the
// run left, on which axis and when.
#include "freqrun/FrequencyResponse.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace zephan {

struct SweepRecord {
    FrequencyResponse response;                       // with the axis it measured
    std::chrono::system_clock::time_point measuredAt; // the start of the sweep
    std::string source;                               // the file and run it was opened from; empty for a run made here

    bool operator==(const SweepRecord&) const = default;
};

} // namespace zephan
