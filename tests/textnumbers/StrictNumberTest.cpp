// Numbers as the command lines take them: decimal or 0x hexadecimal, the
// range in every refusal.
#include "textnumbers/StrictNumber.h"

#include <gtest/gtest.h>

namespace zephan {
namespace {

// The whole text must be the number: blanks at either end, trailing letters, fractions and
// exponents are refused, where LeadingNumber would read what it can.
TEST(StrictNumber, WholeNumbersAreDecimalOrHexadecimal)
{
    // A leading zero does not mean octal: "0100" is 100, not 64. INT64_MIN must be readable
    // although its magnitude has no positive int64_t. Texts too long for 64 bits are refused as
    // out of range, not as malformed, and the message repeats them as typed.
    const struct {
        const char* text;
        int64_t min, max;
        std::optional<int64_t> value;
        const char* error;
    } cases[] = {
        {"0100", 0, 32767, 100, ""},
        {"08", 0, 32767, 8, ""},
        {"0x40", 0, 32767, 64, ""},
        {"0X7fff", 0, 32767, 32767, ""},
        {"-200", -16383, 16383, -200, ""},
        {"+5", 0, 10, 5, ""},
        {"-0x10", -100, 100, -16, ""},
        {"-9223372036854775808", INT64_MIN, 0, INT64_MIN, ""},
        {"0b101", 0, 32767, std::nullopt,
         "'0b101' is not a whole number: N takes 0..32767 (decimal, or hexadecimal as 0x..)"},
        {"12abc", 0, 32767, std::nullopt, "'12abc' is not a whole number"},
        {"1e3", 0, 32767, std::nullopt, "is not a whole number"},
        {" 5", 0, 32767, std::nullopt, "is not a whole number"},
        {"5 ", 0, 32767, std::nullopt, "is not a whole number"},
        {"", 0, 32767, std::nullopt, "is not a whole number"},
        {"0x", 0, 32767, std::nullopt, "is not a whole number"},
        {"-", 0, 32767, std::nullopt, "is not a whole number"},
        {"--5", 0, 32767, std::nullopt, "is not a whole number"},
        {"1.0", 0, 32767, std::nullopt, "is not a whole number"},
        {"32768", 0, 32767, std::nullopt, "N takes 0..32767, not 32768"},
        {"-1", 0, 32767, std::nullopt, "N takes 0..32767, not -1"},
        {"99999999999999999999", 0, 32767, std::nullopt, "N takes 0..32767, not 99999999999999999999"},
        {"0x10000000000000000", 0, 32767, std::nullopt, "N takes 0..32767, not 0x10000000000000000"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(readWholeNumber("N", c.text, c.min, c.max, error), c.value) << c.text;
        // The expected error is a fragment to be found in the message. An empty fragment is found
        // in any string, so the accepted rows rely on the next check to prove that no message was
        // written.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
        EXPECT_EQ(error.empty(), c.value.has_value()) << c.text;
    }
}

TEST(StrictNumber, DecimalFractionsAndNothingElse)
{
    // "-0.5" is a well-formed number and is refused by the range 0..100 alone, so its message
    // names the range and the text instead of calling it no number. A point needs a digit on at
    // least one side: ".25" and "3." pass, "." does not.
    const struct {
        const char* text;
        std::optional<double> value;
        const char* error;
    } cases[] = {
        {"0.5", 0.5, ""},
        {"2", 2.0, ""},
        {".25", 0.25, ""},
        {"3.", 3.0, ""},
        {"1e3", std::nullopt, "'1e3' is not a number: A takes 0..100 (decimal, such as 0.5)"},
        {"inf", std::nullopt, "is not a number"},
        {"nan", std::nullopt, "is not a number"},
        {"0x1", std::nullopt, "is not a number"},
        {"1.2.3", std::nullopt, "is not a number"},
        {".", std::nullopt, "is not a number"},
        {"-0.5", std::nullopt, "A takes 0..100, not -0.5"},
        {"100.5", std::nullopt, "A takes 0..100, not 100.5"},
    };
    for (const auto& c : cases) {
        std::string error;
        // Exact comparison is sound here, since 0.5, 2, 0.25 and 3 are all exact in binary.
        EXPECT_EQ(readDecimalNumber("A", c.text, 0.0, 100.0, error), c.value) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
    }
}

} // namespace
} // namespace zephan
