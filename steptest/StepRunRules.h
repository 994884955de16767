#pragma once
// The plain rules of a step response run: reading its two fields, the
// overshoot of the recorded following error, the result lines and the auto
// reverse text.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zephan {

// The buffer holds samples 1..MaxSampleCount; index 0 is never used.
inline constexpr int MaxSampleCount = 30001;
inline constexpr int SampleBufferEntries = MaxSampleCount + 1;
// The plot is 2 x S high and that height must fit 16 bits.
inline constexpr int MaxStepMagnitude = 16383;

struct StepRunSettings {
    int16_t stepSize;    // S, steps; 0 means there is nothing to run
    int16_t sampleCount; // N, 1..MaxSampleCount
};

// Each field reads as a whole 16-bit number (leading number, ties to even,
// saturated); then N is clamped to 1..MaxSampleCount and S to
// -MaxStepMagnitude..MaxStepMagnitude, so no run moves further than its plot
// can show or samples more than its buffer holds.
StepRunSettings readStepRunSettings(std::string_view stepSizeText, std::string_view sampleCountText);

// The largest excursion of samples 2..N to the side of zero opposite to the
// step (below zero for S > 0, above it otherwise), or 0 when there is none.
// `samples` is the run's buffer: index i holds sample i, index 0 is unused.
int16_t stepOvershoot(std::span<const int16_t> samples, int sampleCount, int stepSize);

// A number as the result lines print it: a space or "-", the digits, a space.
std::string printForm(int64_t value);
std::string overshootLine(int16_t overshoot);
std::string samplingTimeLine(uint32_t elapsedMs);

// The step field after an auto-reversed run of S steps: -S in plain decimal.
std::string reversedStepText(int stepSize);

} // namespace zephan
