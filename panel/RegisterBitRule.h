#pragma once
#include "DriveRegisterMap.h"

namespace zephan {

class SpiLink;
struct TuningContext;

// A check box of register 22 or 28 changed to checked: its bit is set or
// cleared in the register's shadow and the whole shadow is written. The
// register is not read first. While a reload is pending nothing happens.
void applyRegisterBit(const RegisterBit& bit, bool checked, TuningContext& context, SpiLink& link);

} // namespace zephan
