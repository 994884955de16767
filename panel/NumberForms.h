#pragma once
#include <QLocale>
#include <QString>

#include <cstdint>

namespace zephan {

// The text forms in which the main window shows numbers.

// Decimal digits, "-" before a negative value, no leading zeros or blanks.
QString integerText(int32_t value);

// As integerText, but a value of 0 or more gets one blank in front.
QString signedSpaceText(int32_t value);

// The value zero-padded to at least `digits` digits, "-" before the padded
// digits of a negative value; a longer value shows all its digits.
QString pictureText(int32_t value, int digits);

// A double rounded to 15 significant digits in its shortest form: no
// trailing zeros, no separator for an integral value, "0" before the
// separator below 1, no thousands separators, the locale's decimal separator.
QString realText(double value, const QLocale& locale = QLocale());

} // namespace zephan
