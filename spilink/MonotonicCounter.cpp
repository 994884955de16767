/*
 * Joins the seconds and nanoseconds of the monotonic clock into one 64-bit count.
 */
#include "spilink/MonotonicCounter.h"

#include <ctime>

namespace kelvaspi {

int64_t monotonicCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * MonotonicCounterFrequency + now.tv_nsec;
}

} // namespace kelvaspi
