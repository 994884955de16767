#pragma once
// What a frequency response run leaves: the sweep, and the drive as it was
// measured (gains, loop timing of the sweep, supply, step multiplier), which
// the figures and the gain suggestion need.
#include "freqresp/ControlLaw.h"
#include "freqresp/SweepResult.h"
#include "freqresp/SweepSettings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zephan {

struct FrequencyResponse {
    freqresp::SweepResult sweep;
    freqresp::SweepSettings settings; // as the sweep was asked for
    int32_t axis = 0;
    int32_t model = 0;
    freqresp::DriveGains gains;
    freqresp::LoopTiming timing; // as the sweep ran
    double supplyVolts = 0.0;
    int countsPerStep = 1;
    // The interpolation the sweep changed for its run, and put back.
    std::optional<int32_t> changedInterpolFrom;
    std::string loopNote; // says so; empty when the drive's own loop served
    // Why the run failed beside the sweep (no drive, the loop not put back);
    // empty when it did not.
    std::string failure;

    bool completed() const { return failure.empty() && sweep.outcome == freqresp::SweepOutcome::Completed; }
    // The sweep's failure or the run's; empty when completed.
    std::string whyNotCompleted() const;
    // Why no gains are designed on this sweep although it completed: the
    // drive faulted while it streamed; empty when it did not.
    std::string whyNoSuggestion() const;
    bool operator==(const FrequencyResponse&) const = default;
};

} // namespace zephan
