/*
 * Turns a check box change into a write of the whole shadowed register, and commits the shadow
 * only once the write is accepted.
 */
#include "panel/RegisterBitRule.h"

#include "drive/TuningContext.h"
#include "session/RegisterWrite.h"

namespace zephan {

void applyRegisterBit(const RegisterBit& bit, bool checked, TuningContext& context, RegisterWrite& write)
{
    // A register other than RegConfig falls to ComndShadow, so `bit` must belong to one of these
    // two.
    int32_t& shadow = bit.reg == RegConfig ? context.ConfigShadow : context.ComndShadow;
    // With mask 128, a shadow of 5 becomes 133 when checked, and 133 becomes 5 when cleared; the
    // other bits stay.
    const int32_t changed = checked ? (shadow | bit.mask) : (shadow & ~bit.mask);
    if (write.writeRegister(bit.reg, changed)) shadow = changed;
}

} // namespace zephan
