#pragma once
#include <cstdint>

namespace kelvaspi {

// The high-resolution counter: the monotonic clock in nanoseconds.
inline constexpr int64_t MonotonicCounterFrequency = 1'000'000'000;
int64_t monotonicCount();

} // namespace kelvaspi
