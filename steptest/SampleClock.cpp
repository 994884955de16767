/*
 * Gives the steady clock's time since its epoch as a nanosecond count.
 */
#include "steptest/SampleClock.h"

#include <chrono>

namespace zephan {

int64_t MonotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace zephan
