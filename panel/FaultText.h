#pragma once
#include <QString>

#include <cstdint>

namespace zephan {

// The fault line of the status frame: the condition text of every clear bit
// of `faultFlags` (register 23 AND 31), bit 0 first; empty when all are set.
QString faultText(int32_t faultFlags);

} // namespace zephan
