#pragma once
#include "steptest/MillisecondTick.h"
#include "steptest/SampleClock.h"

#include <cstdint>
#include <span>

namespace zephan {

class SpiLink;

using TickSource = uint32_t (*)();

// The timed part of a step response: writes the move of `stepSize` steps,
// then reads the following error into buffer[1..sampleCount] back to back,
// with nothing else in the loop, and returns the milliseconds the reads took
// on the wrapping tick. The buffer has its full size before the move goes
// out; a count beyond it is cut to what it can hold.
// When `sampleTimes` has room for the samples too, it receives the clock
// right after the move at index 0 and right after each read i at index i.
uint32_t captureStep(SpiLink& link, int32_t axis, int16_t stepSize, int sampleCount, std::span<int16_t> buffer,
                     TickSource tick = MillisecondTick, std::span<int64_t> sampleTimes = {},
                     NanosecondClock clock = MonotonicNanoseconds);

} // namespace zephan
