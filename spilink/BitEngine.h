#pragma once
#include "spilink/HalfBitTimer.h"
#include "spilink/SpiPins.h"

namespace kelvaspi {

// Clocks bits on the selected axis, mode 3: the clock idles high, data-out
// changes with the falling edge, data-in is sampled right after the rising
// edge; least significant bit first in both directions.
class BitEngine {
public:
    constexpr BitEngine(SpiPins& pins, HalfBitTimer& timer) : pins_(pins), timer_(timer) {}

    // One bit cell; 0x40 when data-in is high after the rising edge, else 0.
    int32_t clockBit(int32_t bit);
    // Sends the low `width` bits of `value` and returns the bits received,
    // without sign extension (a 1 received last at width 32 sets bit 31).
    int32_t shiftBits(int32_t value, int width);

private:
    SpiPins& pins_;
    HalfBitTimer& timer_;
};

} // namespace kelvaspi
