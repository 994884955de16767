#include "HalfBitTimer.h"

#include <cmath>

namespace kelvaspi {

namespace {
int64_t ticksFor(int64_t counterFrequency, double seconds)
{
    return std::llround(static_cast<double>(counterFrequency) * seconds);
}
} // namespace

int64_t halfBitTicksFor(int64_t counterFrequency)
{
    return ticksFor(counterFrequency, HalfBitSeconds);
}

void HalfBitTimer::calibrate(int64_t counterFrequency)
{
    counterFrequency_ = counterFrequency;
    lastWaitEnd_ = counter_();
    halfBitTicks_ = halfBitTicksFor(counterFrequency);
    lateEdgeTicks_ = ticksFor(counterFrequency, LateEdgeSeconds);
}

void HalfBitTimer::halfBitDelay()
{
    int64_t now = counter_();
    while (now - lastWaitEnd_ < halfBitTicks_)
        now = counter_();
    lastWaitEnd_ = now;
}

void HalfBitTimer::edgeDone()
{
    const int64_t now = counter_();
    if (now - lastWaitEnd_ > lateEdgeTicks_)
        lastWaitEnd_ = now;
}

} // namespace kelvaspi
