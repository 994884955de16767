#pragma once
#include <cstdint>

namespace zephan {

using NanosecondClock = int64_t (*)();

// The monotonic clock in nanoseconds: the time stamp of each sample.
int64_t MonotonicNanoseconds();

} // namespace zephan
