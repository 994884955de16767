#include "spilink/PortPins.h"

#include "drive/BoardWiring.h"
#include "port/kelvaport.h"

namespace kelvaspi {

using zephan::ChipSelectBit;

namespace {
constexpr int32_t StatusOffset = zephan::StatusPort - zephan::PortBase;
constexpr int32_t ControlOffset = zephan::ControlPort - zephan::PortBase;
} // namespace

int32_t PortPins::selectAxisPins(int32_t axis) { return pinsOfAxis(axis, pins_) ? 0 : -1; }

// Chip select shares the control register with other lines: read it, change
// bit 0 alone, write it back.
void PortPins::chipSelectOn()
{
    const int32_t control = ReadPort(portBase_ + ControlOffset) & 0xFF;
    WritePort(portBase_ + ControlOffset, control | ChipSelectBit);
}

void PortPins::chipSelectOff()
{
    const int32_t control = ReadPort(portBase_ + ControlOffset) & 0xFF;
    WritePort(portBase_ + ControlOffset, control & ~ChipSelectBit & 0xFF);
}

// Every line outside the selected pair is written high, so the other axes
// idle with clock high and data-out 1.
void PortPins::driveClock(bool clockHigh, bool dataBit)
{
    levels_ = 0xFF;
    if (!dataBit) levels_ &= ~pins_.dataMask;
    if (!clockHigh) levels_ &= ~pins_.clockMask;
    WritePort(portBase_, levels_);
}

void PortPins::repeatLevels() { WritePort(portBase_, levels_); }

bool PortPins::dataInHigh() { return (ReadPort(portBase_ + StatusOffset) & zephan::DataInBit) != 0; }

} // namespace kelvaspi
