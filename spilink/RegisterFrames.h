#pragma once
#include "DriveRegisterMap.h"

#include <cstdint>

namespace kelvaspi {

// The command byte: bit 7 the write flag, bits 0..6 the register number;
// 0x00 asks for the status byte alone (the read of register 17).
inline constexpr uint8_t StatusCommand = 0x00;
inline constexpr uint8_t WriteFlag = 0x80;

// Data bits of a frame for `reg`: 8, 16 or 32; 0 for a number outside the
// registers 16..127, which no frame is sent for.
constexpr int dataWidthOf(int32_t reg)
{
    return static_cast<int>(zephan::registerWidth(reg));
}

} // namespace kelvaspi
