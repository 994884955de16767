#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace zephan {

// The number at the start of a text: blanks, tabs and line feeds anywhere are
// ignored, then an optional sign, digits, an optional point with digits and
// an optional exponent are read up to the first other character. "." is the
// decimal point whatever the locale. Exponents beyond the double range give
// +-infinity (or 0 when they are very negative). None when the text holds no
// number at all (empty, blanks, a sign or a point alone, a letter first).
std::optional<double> FoundLeadingNumber(std::string_view text);

// The same, with no number read as 0.
double LeadingNumber(std::string_view text);

// Nearest integer, a tie going to the even one (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// A whole number for a text field: rounded half to even, then saturated into
// the target range so a huge text can never wrap round to the other sign.
int16_t WholeNumber16(double value);
int32_t WholeNumber32(double value);

} // namespace zephan
