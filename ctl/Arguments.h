#pragma once
// The arguments and options the commands share, read strictly (see
// StrictNumber.h) or refused with a usage error that gives the range.
#include <QCommandLineParser>
#include <QString>

#include <cstdint>
#include <optional>

namespace zephan::ctl {

// 1..the last axis with lines on the board.
int32_t axisArgument(const QString& text);

// A register by its name in the register map (any case) or its number.
int32_t registerArgument(const QString& text);

// A value for the settable register `reg`, within the panel's range for it;
// a register that cannot be set is refused too.
int32_t registerValueArgument(int32_t reg, const QString& text);

// The whole number of option --`name` (or its default) in min..max;
// nullopt when it has neither.
std::optional<int64_t> wholeOption(const QCommandLineParser& options, const char* name, int64_t min, int64_t max);
// The same for a decimal number (0.5).
std::optional<double> decimalOption(const QCommandLineParser& options, const char* name, double min, double max);

// "kp (34)", or "register 30" for a number the map has no name for.
QString registerLabel(int32_t reg);

} // namespace zephan::ctl
