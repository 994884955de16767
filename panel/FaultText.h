#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>

namespace zephan {

// The fault line of the status frame: the condition text of every clear bit
// of `faultFlags` (register 23 AND 31), bit 0 first; empty when all are set.
QString faultText(int32_t faultFlags);

// Every text faultText gives, one per combination of the five flags.
QStringList everyFaultText();

} // namespace zephan
