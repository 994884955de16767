#pragma once
#include <cstdint>

namespace kelvaspi {

// Data register bits of one axis: its data-out line and its clock line.
struct AxisPins {
    uint16_t dataMask = 0;
    uint16_t clockMask = 0;
};

// The pin pair of axes 1..4; false for any other number (no pins).
bool pinsOfAxis(int32_t axis, AxisPins& pins);

} // namespace kelvaspi
