#include "BitEngine.h"

namespace kelvaspi {

int32_t BitEngine::clockBit(int32_t bit)
{
    const bool dataBit = bit != 0;
    timer_.halfBitDelay();
    pins_.driveClock(false, dataBit);
    timer_.edgeDone();
    timer_.halfBitDelay();
    pins_.driveClock(true, dataBit);
    const bool dataIn = pins_.dataInHigh(); // sampled at once after the rising edge
    timer_.edgeDone();
    return dataIn ? 0x40 : 0;
}

int32_t BitEngine::shiftBits(int32_t value, int width)
{
    uint32_t result = 0;
    uint32_t mask = 1;
    for (int i = 0; i < width; ++i, mask <<= 1) {
        if (clockBit(static_cast<int32_t>(static_cast<uint32_t>(value) & mask)) != 0)
            result |= mask;
    }
    return static_cast<int32_t>(result);
}

} // namespace kelvaspi
