#pragma once
#include <cstdint>

namespace kelvaspi {

// The link's lines as the bit engine sees them: the shared chip select, the
// clock and data-out line of the selected axis, and the shared data-in line.
class SpiPins {
public:
    virtual ~SpiPins() = default;
    virtual void chipSelectOn() = 0;
    virtual void chipSelectOff() = 0;
    // One clock edge, in one port write: the clock takes `clockHigh`,
    // data-out takes `dataBit`. The edge has reached the port on return.
    virtual void driveClock(bool clockHigh, bool dataBit) = 0;
    // Writes the levels of the last edge once more: each level goes out twice.
    virtual void repeatLevels() = 0;
    virtual bool dataInHigh() = 0;
};

} // namespace kelvaspi
