#pragma once
// Numbers as a command line gives them. A decimal number is decimal (leading
// zeros change nothing: 0100 is one hundred), 0x or 0X starts a hexadecimal
// one, and nothing else is a number: no blanks, exponents, octal or binary
// forms, no characters after the digits. A failure names what was given and
// the range that is taken.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zephan {

// A whole number in min..max, an optional sign before its digits.
// `name` is what the messages call it ("--size", "Kp (34)"):
//   "'12abc' is not a whole number: --size takes -16383..16383 (decimal, or hexadecimal as 0x..)"
//   "--size takes -16383..16383, not 20000"
std::optional<int64_t> readWholeNumber(std::string_view name, std::string_view text, int64_t min, int64_t max,
                                       std::string& error);

// A decimal number with an optional fraction (0.5, 2, -1.25) in min..max,
// with the same messages.
std::optional<double> readDecimalNumber(std::string_view name, std::string_view text, double min, double max,
                                        std::string& error);

// "min..max", a range as the messages give it.
std::string rangeText(int64_t min, int64_t max);
std::string rangeText(double min, double max);

} // namespace zephan
