/*
 * Sends the move and then samples the following error as fast as the link answers. The sample
 * limit and the choice to stamp are settled before the move, which keeps the loop short.
 */
#include "steptest/StepCapture.h"

#include "drive/DriveRegisterMap.h"
#include "link/SpiLink.h"

#include <algorithm>

namespace zephan {

uint32_t captureStep(SpiLink& link, int32_t axis, int16_t stepSize, int sampleCount, std::span<int16_t> buffer,
                     TickSource tick, std::span<int64_t> sampleTimes, NanosecondClock clock)
{
    // Samples start at index 1, so a buffer of 101 values holds 100 of them.
    const int last = std::min<int>(sampleCount, static_cast<int>(buffer.size()) - 1);
    int16_t* const samples = buffer.data();
    // Decided once: the loop only tests a constant flag.
    const bool stamped = static_cast<int>(sampleTimes.size()) > last;
    int64_t* const stamps = sampleTimes.data();

    link.write(axis, RegMove, stepSize);
    // Taken after the write call has returned, so the time spent in that call is not part of the
    // result.
    const uint32_t t0 = tick();
    if (stamped) stamps[0] = clock();
    for (int i = 1; i <= last; ++i) {
        samples[i] = static_cast<int16_t>(link.read(axis, RegFollowingError));
        if (stamped) stamps[i] = clock();
    }
    const uint32_t t1 = tick();
    return elapsedMilliseconds(t0, t1);
}

} // namespace zephan
