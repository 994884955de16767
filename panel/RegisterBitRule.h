#pragma once
#include "drive/DriveRegisterMap.h"

namespace zephan {

class RegisterWrite;
struct TuningContext;

// A check box of register 22 or 28 changed to checked: its bit is set or
// cleared in the register's shadow and the whole shadow is written. The
// register is not read first. The shadow keeps the change only when `write`
// took it, so while a reload is pending nothing happens.
void applyRegisterBit(const RegisterBit& bit, bool checked, TuningContext& context, RegisterWrite& write);

} // namespace zephan
