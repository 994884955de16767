#include "PinTable.h"

namespace kelvaspi {

namespace {
// Axis 1 on data bits 0/1 (connector pins 2/3) up to axis 4 on bits 6/7.
constexpr AxisPins PinTable[] = {
    {0x01, 0x02},
    {0x04, 0x08},
    {0x10, 0x20},
    {0x40, 0x80},
};
} // namespace

bool pinsOfAxis(int32_t axis, AxisPins& pins)
{
    if (axis < FirstAxis || axis > LastAxis)
        return false;
    pins = PinTable[axis - FirstAxis];
    return true;
}

} // namespace kelvaspi
