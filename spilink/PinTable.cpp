/*
 * Looks up an axis's two lines in the wiring table, where axis 1 is entry 0; a rejected number
 * leaves `pins` as it was.
 */
#include "spilink/PinTable.h"

#include "drive/BoardWiring.h"

#include <cstddef>

namespace kelvaspi {

bool pinsOfAxis(int32_t axis, AxisPins& pins)
{
    if (axis < zephan::FirstAxis || axis >= zephan::FirstAxis + zephan::AxisCount) return false;
    const zephan::AxisLines& lines = zephan::AxisLineTable[static_cast<std::size_t>(axis - zephan::FirstAxis)];
    pins = {lines.dataOut, lines.clock};
    return true;
}

} // namespace kelvaspi
