/*
 * Reads a double from the front of loosely written text in two steps: a hand-written scan over a
 * blank-free copy decides which characters belong to the number, then std::from_chars converts
 * exactly that span. The sign stays apart until the end. Text without a digit in its mantissa
 * gives nullopt, which LeadingNumber turns into 0. The whole-number functions take any double,
 * round it and clamp it to their type.
 */
#include "textnumbers/LeadingNumber.h"

#include "textnumbers/AsciiDigit.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace zephan {

namespace {

bool isIgnoredBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

std::optional<double> FoundLeadingNumber(std::string_view text)
{
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (!isIgnoredBlank(c)) s.push_back(c);

    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const size_t mantissaStart = i;
    size_t digits = 0;
    while (i < s.size() && isAsciiDigit(s[i])) {
        ++i;
        ++digits;
    }
    // A point counts only with a digit on at least one side: "5." and ".5" are taken, "." alone is
    // not.
    if (i < s.size() && s[i] == '.') {
        size_t j = i + 1;
        size_t fraction = 0;
        while (j < s.size() && isAsciiDigit(s[j])) {
            ++j;
            ++fraction;
        }
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
        }
    }
    if (digits == 0) return std::nullopt;
    bool exponentPositive = true;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponentPositive = s[j++] == '+';
        // Without a digit after it the e is not part of the number: "2e+" leaves i at the e and
        // reads as 2.
        if (j < s.size() && isAsciiDigit(s[j])) {
            while (j < s.size() && isAsciiDigit(s[j])) ++j;
            i = j;
        }
    }

    double value = 0.0;
    const char* first = s.data() + mantissaStart;
    const char* last = s.data() + i;
    const auto ec = std::from_chars(first, last, value, std::chars_format::general).ec;
    // from_chars leaves value unchanged when the result does not fit, so it is chosen here:
    // "-1e400" becomes infinity, then -infinity on return.
    if (ec == std::errc::result_out_of_range) {
        // Either too big (an exponent such as 1e400) or too small to hold.
        bool mantissaZero = true;
        for (const char* p = first; p < last && *p != 'e' && *p != 'E'; ++p)
            if (isAsciiDigit(*p) && *p != '0') {
                mantissaZero = false;
                break;
            }
        value = (exponentPositive && !mantissaZero) ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (ec != std::errc()) {
        value = 0.0;
    }
    return negative ? -value : value;
}

double LeadingNumber(std::string_view text) { return FoundLeadingNumber(text).value_or(0.0); }

double RoundHalfEven(double value)
{
    // The default floating-point rounding mode is to nearest, ties to even.
    return std::nearbyint(value);
}

namespace {

template <typename T>
T saturatedWhole(double value)
{
    // NaN would fail both comparisons below and reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    const double r = RoundHalfEven(value);
    // The limits are compared as doubles before the cast, since casting a value outside T is
    // undefined. For int16_t, 40000.0 returns 32767.
    if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

} // namespace

int16_t WholeNumber16(double value) { return saturatedWhole<int16_t>(value); }
int32_t WholeNumber32(double value) { return saturatedWhole<int32_t>(value); }

} // namespace zephan
