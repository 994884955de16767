#include "StepCapture.h"

#include "DriveRegisterMap.h"
#include "SpiLink.h"

#include <algorithm>

namespace zephan {

uint32_t captureStep(SpiLink& link, int32_t axis, int16_t stepSize, int sampleCount,
                     std::span<int16_t> buffer, TickSource tick)
{
    const int last = std::min<int>(sampleCount, static_cast<int>(buffer.size()) - 1);
    int16_t* const samples = buffer.data();

    link.write(axis, RegMove, stepSize);
    const uint32_t t0 = tick();
    for (int i = 1; i <= last; ++i)
        samples[i] = static_cast<int16_t>(link.read(axis, RegFollowingError));
    const uint32_t t1 = tick();
    return elapsedMilliseconds(t0, t1);
}

} // namespace zephan
