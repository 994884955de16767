#pragma once
#include <cstdint>

namespace kelvaspi {

// Drive registers 16..127; the number alone fixes the data width of a frame.
inline constexpr int32_t FirstRegister = 16;
inline constexpr int32_t LastRegister = 127;
inline constexpr int32_t StatusRegister = 17; // its read is the status frame
inline constexpr uint8_t StatusCommand = 0x00;
inline constexpr uint8_t WriteFlag = 0x80;

// 8 for 16..31, 16 for 32..63, 32 for 64..127; 0 for a number with no
// register (it fits no command byte), which no frame is sent for.
constexpr int dataWidthOf(int32_t reg)
{
    if (reg < FirstRegister || reg > LastRegister)
        return 0;
    return reg >= 64 ? 32 : reg >= 32 ? 16 : 8;
}

} // namespace kelvaspi
