#include "RegisterBitRule.h"

#include "SpiLink.h"
#include "TuningContext.h"

namespace zephan {

void applyRegisterBit(const RegisterBit& bit, bool checked, TuningContext& context, SpiLink& link)
{
    if (context.ReloadPending)
        return;
    int32_t& shadow = bit.reg == RegConfig ? context.ConfigShadow : context.ComndShadow;
    shadow = checked ? (shadow | bit.mask) : (shadow & ~bit.mask);
    link.write(context.CurrentAxis, bit.reg, shadow);
}

} // namespace zephan
