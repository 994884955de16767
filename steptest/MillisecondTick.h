#pragma once
#include <cstdint>

namespace zephan {

// The system's millisecond tick: the monotonic clock in milliseconds,
// truncated to 32 bits, so it wraps about every 49.7 days.
uint32_t MillisecondTick();

// Milliseconds from t0 to t1 on the wrapping tick (modulo 2^32): right across
// a wrap as long as less than 2^32 ms passed.
constexpr uint32_t elapsedMilliseconds(uint32_t t0, uint32_t t1) { return t1 - t0; }

} // namespace zephan
