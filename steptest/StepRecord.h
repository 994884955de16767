#pragma once
// One step response run as the workbench keeps, compares and stores it.
#include "drive/TuningSnapshot.h"
#include "warnings/RunWarnings.h"
#include "workbench/RunLabels.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zephan {

struct StepRecord {
    std::chrono::system_clock::time_point startedAt;
    int32_t axis = 0;
    int32_t driveModel = 0;
    int16_t stepSize = 0;                 // S, steps
    uint32_t samplingTimeMs = 0;          // on the millisecond tick, as the result line prints it
    std::optional<TuningSnapshot> tuning; // absent when nobody told the window
    std::vector<double> timeMs;           // per sample, from the move
    std::vector<int16_t> error;           // following error per sample, counts
    // The error the axis stood with at rest before the move (gravity or
    // friction can hold one); the figures measure from it.
    int16_t standingError = 0;
    std::string source;   // the file and run it was opened from; empty for a run made here
    RunWarnings warnings; // what went wrong, with times from the move

    int sampleCount() const { return static_cast<int>(error.size()); }
    bool operator==(const StepRecord&) const = default;
};

// A record of a capture's buffers: samples[1..count] and the clock stamps of
// captureStep (stamps[0] taken right after the move).
StepRecord makeStepRecord(std::span<const int16_t> samples, std::span<const int64_t> stamps, int count);

// The error at a time, on the line between the samples around it; absent
// outside the run.
std::optional<double> errorAt(const StepRecord& record, double timeMs);

} // namespace zephan
