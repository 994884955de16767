#pragma once
// What the window can tell of a sweep before it starts, from the drive as
// the session last read it: the effective loop it would run at, whether the
// settings can run there, and how long it would take.
#include "drive/TuningContext.h"
#include "freqresp/SweepLoop.h"
#include "freqresp/SweepSettings.h"

#include <optional>
#include <string>

namespace zephan {

struct SweepPreview {
    double loopMs = 0.0;    // the effective loop the sweep would run at
    bool loopKnown = false; // false: the drive's loop was not read yet, `loopMs` is a guess
    std::string problem;    // why the sweep cannot run; empty when it can
    int points = 0;         // the grid's and those added around the peak
    double estimatedMs = 0.0;
};

// `wantedMs`: the loop a person picked; empty for the drive's own (or the
// nearest within 2 to 4 ms).
SweepPreview previewSweep(const freqresp::SweepSettings& settings, std::optional<double> wantedMs,
                          const TuningContext& drive);

} // namespace zephan
