/*
 * Paces the link's clock edges by spinning on a counter. calibrate has to run first, since both
 * tick counts are zero until then. After that halfBitDelay and clockEdgeWritten share
 * lastWaitEnd_, the moment from which the next wait is measured.
 */
#include "spilink/HalfBitTimer.h"

#include "drive/BoardWiring.h"

#include <cmath>

namespace kelvaspi {

namespace {
int64_t ticksFor(int64_t counterFrequency, double seconds)
{
    return std::llround(static_cast<double>(counterFrequency) * seconds);
}
} // namespace

int64_t halfBitTicksFor(int64_t counterFrequency) { return ticksFor(counterFrequency, HalfBitSeconds); }

void HalfBitTimer::calibrate(int64_t counterFrequency)
{
    counterFrequency_ = counterFrequency;
    lastWaitEnd_ = counter_();
    halfBitTicks_ = halfBitTicksFor(counterFrequency);
    minEdgeGapTicks_ = ticksFor(counterFrequency, static_cast<double>(zephan::DriveMinHalfPeriodNs) * 1e-9);
}

void HalfBitTimer::halfBitDelay()
{
    int64_t now = counter_();
    while (now - lastWaitEnd_ < halfBitTicks_) now = counter_();
    lastWaitEnd_ = now;
}

void HalfBitTimer::clockEdgeWritten()
{
    // The next wait ends at lastWaitEnd_ + halfBitTicks_ at the earliest.
    const int64_t earliest = counter_() + minEdgeGapTicks_ - halfBitTicks_;
    // The mark only moves later. On a 1 GHz counter an edge written 300 ticks after its wait
    // leaves it alone (300 + 5000 - 6000 is negative); one written 4000 ticks after moves it by
    // 3000, so the next wait ends at 9000, 5000 after the edge.
    if (earliest > lastWaitEnd_) lastWaitEnd_ = earliest;
}

} // namespace kelvaspi
