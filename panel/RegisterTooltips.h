#pragma once
// Tooltips of the "EEPROM registers" frame's controls, from the register map:
// which register a control writes, its range and what one count means.
#include "drive/DriveRegisterMap.h"

#include <QString>

namespace zephan {

// "register 27, 0..255, 0.2 A per count: 5 = 1.0 A" (the example is the
// factory default).
QString parameterTooltip(const ParameterRow& row);

// "register 22, bit 7 (mask 128)"; a bit with a tooltip of its own keeps it.
QString registerBitTooltip(const RegisterBit& bit);

// "register 21, bits 7-6 (mask 192): operating mode".
QString modeFieldTooltip(const ModeRegisterField& field);

} // namespace zephan
