#include "panel/NumberForms.h"

#include <charconv>
#include <cstdlib>

namespace zephan {

QString integerText(int32_t value) { return QString::number(value); }

QString signedSpaceText(int32_t value)
{
    return value >= 0 ? QLatin1Char(' ') + integerText(value) : integerText(value);
}

QString pictureText(int32_t value, int digits)
{
    const long long magnitude = std::llabs(static_cast<long long>(value));
    const QString padded = QString::number(magnitude).rightJustified(digits, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + padded : padded;
}

QString realText(double value, const QLocale& locale)
{
    if (value == 0.0) value = 0.0; // never "-0"
    // General format with 15 significant digits drops trailing zeros and the
    // point of an integral value; to_chars always writes "." and no grouping,
    // whatever the C locale says.
    char buffer[40];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
    QString text = QString::fromLatin1(buffer, end - buffer);
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

} // namespace zephan
