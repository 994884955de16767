#include "spilink/BitEngine.h"

#include "drive/BoardWiring.h"

namespace kelvaspi {

// The guard against runt half bits is anchored right after the write that
// moves the clock, so the repeated write and the sample fall inside the next
// paced wait instead of lengthening the bit.
int32_t BitEngine::clockBit(int32_t bit)
{
    const bool dataBit = bit != 0;
    timer_.halfBitDelay();
    pins_.driveClock(false, dataBit);
    timer_.clockEdgeWritten();
    pins_.repeatLevels();
    timer_.halfBitDelay();
    pins_.driveClock(true, dataBit);
    timer_.clockEdgeWritten();
    pins_.repeatLevels();
    const bool dataIn = pins_.dataInHigh(); // sampled at once after the rising edge
    return dataIn ? zephan::DataInBit : 0;
}

int32_t BitEngine::shiftBits(int32_t value, int width)
{
    uint32_t result = 0;
    uint32_t mask = 1;
    for (int i = 0; i < width; ++i, mask <<= 1) {
        if (clockBit(static_cast<int32_t>(static_cast<uint32_t>(value) & mask)) != 0) result |= mask;
    }
    return static_cast<int32_t>(result);
}

} // namespace kelvaspi
