#pragma once
#include "PinTable.h"
#include "SpiPins.h"

namespace kelvaspi {

inline constexpr int32_t StandardPortBase = 888; // 0x378
inline constexpr uint8_t ChipSelectBit = 0x01;   // control register
inline constexpr uint8_t DataInBit = 0x40;       // status register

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
    bool dataInHigh() override;

private:
    int16_t portBase_ = 0;
    AxisPins pins_;
};

} // namespace kelvaspi
