#pragma once
// Which data register bits carry each axis's data-out and clock line, and
// which port register bits carry chip select and data-in, as the interface
// board wires them.
#include <array>
#include <cstdint>

namespace drivesim {

inline constexpr int AxisCount = 4;

struct AxisPins {
    uint8_t dataOut;
    uint8_t clock;
};

inline constexpr std::array<AxisPins, AxisCount> AxisPinTable = {{
    {0x01, 0x02}, {0x04, 0x08}, {0x10, 0x20}, {0x40, 0x80}}};

inline constexpr uint8_t ChipSelectBit = 0x01; // control register, set = selected
inline constexpr uint8_t DataInBit = 0x40;     // status register

} // namespace drivesim
