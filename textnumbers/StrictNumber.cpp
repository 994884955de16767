/*
 * Reads a complete text as one number for a named setting. Both readers strip the sign, let
 * from_chars read the rest, require that it stopped at the last character, and only then compare
 * the signed value with min..max. A failure is either malformed text or a number out of range;
 * both return nullopt with a message in error, which is left untouched on success.
 */
#include "textnumbers/StrictNumber.h"

#include "textnumbers/AsciiDigit.h"

#include <charconv>
#include <sstream>
#include <system_error>

namespace zephan {

namespace {

std::string_view withoutSign(std::string_view text, bool& negative)
{
    // Only one sign is removed. For "+-5" the remaining "-5" is refused by both readers.
    negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    return text;
}

template <typename Number>
std::string rangeOf(Number min, Number max)
{
    std::ostringstream out;
    out << min << ".." << max;
    return out.str();
}

template <typename Number>
std::string notANumber(std::string_view name, std::string_view text, Number min, Number max, const char* forms)
{
    // The range goes through rangeText, whose overload for int64_t or double is picked by Number.
    return "'" + std::string(text) + "' is not " + forms + ": " + std::string(name) + " takes " + rangeText(min, max);
}

template <typename Number>
std::string outOfRange(std::string_view name, std::string_view text, Number min, Number max)
{
    return std::string(name) + " takes " + rangeText(min, max) + ", not " + std::string(text);
}

} // namespace

std::string rangeText(int64_t min, int64_t max) { return rangeOf(min, max); }

std::string rangeText(double min, double max) { return rangeOf(min, max); }

std::optional<int64_t> readWholeNumber(std::string_view name, std::string_view text, int64_t min, int64_t max,
                                       std::string& error)
{
    bool negative = false;
    std::string_view digits = withoutSign(text, negative);
    int base = 10;
    // At least one character must follow the prefix. A bare "0x" stays decimal, stops at the x and
    // is reported as no number.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.remove_prefix(2);
        base = 16;
    }
    // from_chars takes no sign of its own here: the magnitude is read as
    // unsigned, so "-0x8000000000000000" still reads.
    uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    // An overflowing number is still well formed, because from_chars then moves end past all its
    // digits. "99999999999999999999" therefore passes here and is reported as out of range below.
    if (digits.empty() || end != digits.data() + digits.size() ||
        (ec != std::errc() && ec != std::errc::result_out_of_range)) {
        error = notANumber(name, text, min, max, "a whole number") + " (decimal, or hexadecimal as 0x..)";
        return std::nullopt;
    }
    // The negative side reaches one further: a magnitude of 2^63 is allowed with a minus and
    // refused without.
    const uint64_t limit = negative ? uint64_t(INT64_MAX) + 1 : uint64_t(INT64_MAX);
    if (ec == std::errc::result_out_of_range || magnitude > limit) {
        error = outOfRange(name, text, min, max);
        return std::nullopt;
    }
    // The subtraction is done unsigned, where it wraps: 5 becomes 2^64 - 5, which converts to -5.
    // Negating a signed value could not produce INT64_MIN, as its positive counterpart does not
    // fit.
    const int64_t value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    if (value < min || value > max) {
        error = outOfRange(name, text, min, max);
        return std::nullopt;
    }
    return value;
}

std::optional<double> readDecimalNumber(std::string_view name, std::string_view text, double min, double max,
                                        std::string& error)
{
    bool negative = false;
    const std::string_view digits = withoutSign(text, negative);
    // Digits with at most one point among them; from_chars alone would also
    // take "inf", "nan" and exponents.
    size_t points = 0, figures = 0;
    for (char c : digits) {
        points += c == '.';
        figures += isAsciiDigit(c);
    }
    double value = 0.0;
    const auto [end, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed);
    // Every character must be a digit or the single point. "1e5" has 2 figures and 0 points for 3
    // characters and fails, "." has no figure and fails, while ".5" passes.
    if (figures == 0 || points > 1 || figures + points != digits.size() || end != digits.data() + digits.size() ||
        ec != std::errc()) {
        error = notANumber(name, text, min, max, "a number") + " (decimal, such as 0.5)";
        return std::nullopt;
    }
    if (negative) value = -value;
    if (!(value >= min && value <= max)) {
        error = outOfRange(name, text, min, max);
        return std::nullopt;
    }
    return value;
}

} // namespace zephan
