/*
 * Keeps a set of written registers per axis and signals when an axis gains its first entry or is
 * forgotten; further writes to that axis stay silent.
 */
#include "session/UnsavedChanges.h"

#include <QStringList>

namespace zephan {

void UnsavedChanges::noteWritten(int32_t axis, int32_t reg)
{
    // Asked before the insert, which creates the axis's entry.
    const bool was = any(axis);
    byAxis_[axis].insert(reg);
    if (!was) emit changed(axis, true);
}

void UnsavedChanges::forget(int32_t axis)
{
    if (byAxis_.erase(axis) > 0) emit changed(axis, false);
}

std::set<int32_t> UnsavedChanges::registers(int32_t axis) const
{
    const auto found = byAxis_.find(axis);
    return found == byAxis_.end() ? std::set<int32_t>{} : found->second;
}

std::vector<int32_t> UnsavedChanges::axes() const
{
    std::vector<int32_t> axes;
    for (const auto& [axis, regs] : byAxis_) axes.push_back(axis);
    return axes;
}

QString axesText(const std::vector<int32_t>& axes)
{
    QStringList numbers;
    for (int32_t axis : axes) numbers << QString::number(axis);
    // {2} gives "axis 2" and {1, 3, 4} gives "axes 1, 3 and 4"; an empty list leaves "axis "
    // without a number.
    if (numbers.size() <= 1) return QStringLiteral("axis ") + numbers.value(0);
    const QString last = numbers.takeLast();
    return QStringLiteral("axes %1 and %2").arg(numbers.join(QStringLiteral(", ")), last);
}

} // namespace zephan
