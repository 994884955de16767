#include "HalfBitTimer.h"

#include <cmath>

namespace kelvaspi {

int64_t halfBitTicksFor(int64_t counterFrequency)
{
    return std::llround(static_cast<double>(counterFrequency) * HalfBitSeconds);
}

void HalfBitTimer::calibrate(int64_t counterFrequency)
{
    counterFrequency_ = counterFrequency;
    lastWaitEnd_ = counter_();
    halfBitTicks_ = halfBitTicksFor(counterFrequency);
}

void HalfBitTimer::halfBitDelay()
{
    int64_t now = counter_();
    while (now - lastWaitEnd_ < halfBitTicks_)
        now = counter_();
    lastWaitEnd_ = now;
}

} // namespace kelvaspi
