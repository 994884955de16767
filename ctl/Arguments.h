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

// An option that takes a number. Its range is written down once: the help
// states it and the value is held to it (a usage error) before the port
// opens. In `help`, {range} stands for "min..max" and {default} for the
// default.
struct NumberOption {
    const char* name; // without the dashes
    const char* valueName;
    const char* help;
    double min;
    double max;
    bool fraction = false;              // a decimal number (0.5), else a whole one
    const char* defaultValue = nullptr; // none: the option has no default

    QString rangeText() const;
    QCommandLineOption option() const;
};

// The option's value (or its default) in its range; nullopt when it has
// neither.
std::optional<double> numberOption(const QCommandLineParser& options, const NumberOption& option);

// "kp (34)", or "register 30" for a number the map has no name for.
QString registerLabel(int32_t reg);

} // namespace zephan::ctl
