#include "PortPins.h"

#include "kelvaport.h"

namespace kelvaspi {

int32_t PortPins::selectAxisPins(int32_t axis)
{
    return pinsOfAxis(axis, pins_) ? 0 : -1;
}

// Chip select shares the control register with other lines: read it, change
// bit 0 alone, write it back.
void PortPins::chipSelectOn()
{
    const int32_t control = ReadPort(portBase_ + 2) & 0xFF;
    WritePort(portBase_ + 2, control | ChipSelectBit);
}

void PortPins::chipSelectOff()
{
    const int32_t control = ReadPort(portBase_ + 2) & 0xFF;
    WritePort(portBase_ + 2, control & ~ChipSelectBit & 0xFF);
}

// Every line outside the selected pair is written high, so the other axes
// idle with clock high and data-out 1. Each level is written twice.
void PortPins::driveClock(bool clockHigh, bool dataBit)
{
    int32_t out = 0xFF;
    if (!dataBit)
        out &= ~pins_.dataMask;
    if (!clockHigh)
        out &= ~pins_.clockMask;
    WritePort(portBase_, out);
    WritePort(portBase_, out);
}

bool PortPins::dataInHigh()
{
    return (ReadPort(portBase_ + 1) & DataInBit) != 0;
}

} // namespace kelvaspi
