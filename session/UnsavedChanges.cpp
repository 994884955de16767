#include "session/UnsavedChanges.h"

namespace zephan {

void UnsavedChanges::noteWritten(int32_t reg)
{
    const bool was = any();
    registers_.insert(reg);
    if (!was) emit changed(true);
}

void UnsavedChanges::forget()
{
    if (!any()) return;
    registers_.clear();
    emit changed(false);
}

} // namespace zephan
