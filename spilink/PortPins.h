#pragma once
#include "spilink/PinTable.h"
#include "spilink/SpiPins.h"

namespace kelvaspi {

// The link's lines on the parallel port, reached through libkelvaport.so:
// data register = clock and data-out of axes 1..4, status bit 6 = data-in,
// control bit 0 = chip select.
class PortPins final : public SpiPins {
public:
    void setPortBase(int32_t base) { portBase_ = static_cast<int16_t>(base); }

    // Selects the pin pair of `axis` for the following edges: 0, or -1 for
    // an axis without pins (the previous pair stays selected).
    int32_t selectAxisPins(int32_t axis);
    const AxisPins& selected() const { return pins_; }

    void chipSelectOn() override;
    void chipSelectOff() override;
    void driveClock(bool clockHigh, bool dataBit) override;
    void repeatLevels() override;
    bool dataInHigh() override;

private:
    int16_t portBase_ = 0;
    AxisPins pins_;
    int32_t levels_ = 0xFF; // the data register as last written
};

} // namespace kelvaspi
