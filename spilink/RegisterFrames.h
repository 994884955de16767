#pragma once
#include "drive/BoardWiring.h"
#include "drive/DriveRegisterMap.h"

#include <cstdint>

namespace kelvaspi {

// Data bits of a frame for `reg`: 8, 16 or 32; 0 for a number outside the
// registers 16..127, which no frame is sent for.
constexpr int dataWidthOf(int32_t reg) { return static_cast<int>(zephan::registerWidth(reg)); }

} // namespace kelvaspi
