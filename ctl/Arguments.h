#pragma once
// The arguments the commands share, read or refused with a usage error.
#include <QString>

#include <cstdint>

namespace zephan::ctl {

// 1..the last axis with lines on the board.
int32_t axisArgument(const QString& text);

// A register by its name in the register map (any case) or its number.
int32_t registerArgument(const QString& text);

// A whole number, decimal or 0x hexadecimal.
int32_t valueArgument(const QString& text);

// "kp (34)", or "register 30" for a number the map has no name for.
QString registerLabel(int32_t reg);

} // namespace zephan::ctl
