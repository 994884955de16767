/*
 * Reads the monotonic clock as milliseconds, added up in 64 bits so that only the final cast
 * wraps.
 */
#include "steptest/MillisecondTick.h"

#include <ctime>

namespace zephan {

uint32_t MillisecondTick()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

} // namespace zephan
