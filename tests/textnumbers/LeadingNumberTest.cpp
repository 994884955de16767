/*
 * Drives the number readers and the rounding helpers with tables of texts and values.
 * LeadingNumber and FoundLeadingNumber get the same texts, so the two must agree on the value and
 * differ only in how they report a text without a number. The later tests cover overflow, a locale
 * with a decimal comma, and the narrowing of doubles to 16 and 32 bits.
 */
#include "textnumbers/LeadingNumber.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

using namespace zephan;

namespace {

struct LeadingCase {
    const char* text;
    double expected;
    bool found = true; // false: the text holds no number, read as 0
};

class LeadingNumberTable : public ::testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingNumberTable, ReadsTheNumberAtTheStart)
{
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.expected) << '"' << c.text << '"';
    const std::optional<double> found = FoundLeadingNumber(c.text);
    EXPECT_EQ(found.has_value(), c.found) << '"' << c.text << '"';
    // An empty optional must not be dereferenced; a wrong has_value() has already been reported
    // above.
    if (found) {
        EXPECT_DOUBLE_EQ(*found, c.expected) << '"' << c.text << '"';
    }
}

// Blanks are skipped even between digits, so "1 000" is 1000 and "- 3" is -3. An exponent without
// digits is left unread: "1e+" gives 1. "1e-400" underflows to 0 but still counts as found, unlike
// "abc".
INSTANTIATE_TEST_SUITE_P(
    Texts, LeadingNumberTable,
    ::testing::Values(LeadingCase{"", 0, false}, LeadingCase{"abc", 0, false}, LeadingCase{"-", 0, false},
                      LeadingCase{".", 0, false}, LeadingCase{"e5", 0, false}, LeadingCase{"250", 250},
                      LeadingCase{"-5", -5}, LeadingCase{"+7", 7}, LeadingCase{"0.99", 0.99}, LeadingCase{".5", 0.5},
                      LeadingCase{"5.", 5}, LeadingCase{"2.5", 2.5}, LeadingCase{"12abc", 12}, LeadingCase{"5x", 5},
                      LeadingCase{" 12", 12}, LeadingCase{"1 000", 1000}, LeadingCase{"1\t0\n0", 100},
                      LeadingCase{"- 3", -3}, LeadingCase{"1e3", 1000}, LeadingCase{"1E+2x", 100},
                      LeadingCase{"25e-1", 2.5}, LeadingCase{"1e", 1}, LeadingCase{"1e+", 1}, LeadingCase{"3.5.6", 3.5},
                      LeadingCase{"--5", 0, false}, LeadingCase{" \t", 0, false}, LeadingCase{"007", 7},
                      LeadingCase{"1,5", 1}, LeadingCase{"1e-400", 0}));

TEST(LeadingNumber, HugeExponentsSaturateToInfinity)
{
    EXPECT_EQ(LeadingNumber("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(LeadingNumber("-1e400"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(LeadingNumber(std::string(400, '9')), std::numeric_limits<double>::infinity());
    // A zero stays zero however large its exponent; only a nonzero value overflows.
    EXPECT_EQ(LeadingNumber("0e999"), 0.0);
}

TEST(LeadingNumber, PointIsTheDecimalSeparatorWhateverTheLocale)
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string the pointer refers to. The
    // locale is process-wide, so it is put back for the tests that follow.
    const std::string saved = old ? old : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma is installed (scripts/setup.sh makes de_DE.UTF-8)";
    ASSERT_EQ(std::localeconv()->decimal_point, std::string(",")) << "the locale set must read a comma";
    EXPECT_DOUBLE_EQ(LeadingNumber("2.75"), 2.75);
    EXPECT_DOUBLE_EQ(LeadingNumber("2,75"), 2.0);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(WholeNumbers, RoundHalfToEvenAndSaturate)
{
    struct Case {
        double in;
        int16_t w16;
        int32_t w32;
    };
    // Halves go to the even neighbour: 20.5 gives 20, 21.5 gives 22. 40000 fits 32 bits but stops
    // at 32767 in 16, and NaN becomes 0. The lowest int is written as -2147483647 - 1 because
    // 2147483648 does not fit an int.
    const Case cases[] = {
        {2.5, 2, 2},
        {3.5, 4, 4},
        {-2.5, -2, -2},
        {0.49, 0, 0},
        {21.5, 22, 22},
        {20.5, 20, 20},
        {40000, 32767, 40000},
        {-40000, -32768, -40000},
        {1e300, 32767, 2147483647},
        {-1e300, -32768, -2147483647 - 1},
        {std::numeric_limits<double>::infinity(), 32767, 2147483647},
        {std::nan(""), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WholeNumber16(c.in), c.w16) << c.in;
        EXPECT_EQ(WholeNumber32(c.in), c.w32) << c.in;
    }
}

} // namespace
