#pragma once
// What one chip-select period carried on one axis, as the drive saw it.
#include <cstdint>

namespace drivesim {

struct SpiFrame {
    enum class Kind : char { Read = 'R', Write = 'W', Status = 'S', CutShort = 'X' };
    int axis = 0;
    Kind kind = Kind::CutShort;
    int32_t reg = 0;    // register number; 17 for a status frame
    int32_t value = 0;  // as the register's width reads it
    uint8_t status = 0; // byte sent back during the command byte
    int bits = 0;       // bits clocked in the frame
    int64_t endNs = 0;  // chip select off
};

} // namespace drivesim
