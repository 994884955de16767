// The number forms and texts of the status display.
#include "panel/FaultText.h"
#include "panel/NumberForms.h"
#include "panel/StatusTexts.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zephan;

namespace {

// The digit count is a minimum that leaves out the sign: -45 at 6 digits becomes "-000045", seven
// characters, and 1234567 at 6 digits keeps all seven digits instead of being cut.
TEST(NumberForms, PicturesPadToTheirDigitsWithTheSignInFront)
{
    const struct {
        int32_t value;
        int digits;
        const char* text;
    } cases[] = {
        {-123, 10, "-0000000123"},
        {45, 10, "0000000045"},
        {0, 10, "0000000000"},
        {7, 6, "000007"},
        {-45, 6, "-000045"},
        {0, 6, "000000"},
        {1234567, 6, "1234567"},
        {-1234567, 6, "-1234567"},
        {-32768, 6, "-032768"},
        {std::numeric_limits<int32_t>::min(), 10, "-2147483648"},
        {std::numeric_limits<int32_t>::max(), 10, "2147483647"},
    };
    // The smallest int32_t is among the cases because its magnitude, 2147483648, does not fit the
    // type: negating it in 32 bits before padding would overflow.
    for (const auto& c : cases) EXPECT_EQ(pictureText(c.value, c.digits).toStdString(), c.text) << c.value;
}

// The signed form puts a space where a minus would stand, zero included, so 5 and -5 would take
// the same width. The smallest value is checked here in both forms.
TEST(NumberForms, IntegerAndSignedSpaceTexts)
{
    const struct {
        int32_t value;
        const char* integer;
        const char* signedSpace;
    } cases[] = {
        {0, "0", " 0"},
        {12345, "12345", " 12345"},
        {-5, "-5", "-5"},
        {6301, "6301", " 6301"},
        {std::numeric_limits<int32_t>::min(), "-2147483648", "-2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(integerText(c.value).toStdString(), c.integer);
        EXPECT_EQ(signedSpaceText(c.value).toStdString(), c.signedSpace);
    }
}

// Products of a count and a scale carry binary noise: 7 * 0.2 is slightly more than 1.4 as a
// double, and rounding to 15 significant digits removes it. Trailing zeros go as well, so 255 *
// 0.2 reads "51", and a negative zero loses its sign.
TEST(NumberForms, RealTextRoundsTo15DigitsInShortestForm)
{
    // The locale is passed in, so these results do not depend on the default locale of the run.
    const QLocale c(QLocale::C);
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {7 * 0.2, "1.4"},
        {218 * 0.23, "50.14"},
        {0.0, "0"},
        {-0.0, "0"},
        {-5 * 0.0, "0"},
        {0.125, "0.125"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {255 * 0.2, "51"},
        {-12 * 0.11, "-1.32"},
        {26843.5456, "26843.5456"},
        {32767 * 0.23, "7536.41"},
        {1234567.5, "1234567.5"},
    };
    for (const auto& k : cases) EXPECT_EQ(realText(k.value, c).toStdString(), k.text) << k.value;
}

// Default number formatting in these locales would group thousands, as in "26.843,5456" or
// "1,677.7216"; the expected texts have the decimal separator alone.
TEST(NumberForms, RealTextUsesTheLocaleDecimalSeparatorAndNoGrouping)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(realText(7 * 0.2, german).toStdString(), "1,4");
    EXPECT_EQ(realText(26843.5456, german).toStdString(), "26843,5456");
    EXPECT_EQ(realText(1677.7216, QLocale(QLocale::English, QLocale::UnitedStates)).toStdString(), "1677.7216");
}

// Only bits 0 to 4 count, and a clear bit reports. 30 is 11110 in binary, so bit 0 gives the motor
// supply; 28 is 11100 and adds the following error; 15 is 01111 and leaves only the over-voltage
// trip. 63 and 255 set higher bits without effect, and 224 sets nothing but higher bits, so it
// reports the same as 0.
TEST(FaultText, ClearBitsReportTheirConditionsInBitOrder)
{
    // Each condition brings its own leading space and trailing comma, and all but the last a space
    // after the comma. That gives the double spaces between conditions and the comma left at the
    // end.
    const QString all = " No Motor Supply,  Following Error trip,  Encoder fault trip, "
                        " Over-Current condition,  Over-Voltage trip,";
    const struct {
        int32_t flags;
        QString text;
    } cases[] = {
        {31, ""},
        {63, ""},
        {255, ""},
        {30, " No Motor Supply, "},
        {28, " No Motor Supply,  Following Error trip, "},
        {15, " Over-Voltage trip,"},
        {27, " Encoder fault trip, "},
        {0, all},
        {224, all},
    };
    for (const auto& c : cases) EXPECT_EQ(faultText(c.flags), c.text) << c.flags;
}

// The cases fit a loop time of ticks * points * 0.0002 ms and a buffer of 16 loops: 5000 ticks at
// 4 points make 4 ms and 64 ms.
TEST(StatusTexts, LoopInfoInMilliseconds)
{
    const struct {
        int32_t ticks;
        int32_t points;
        const char* loop;
        const char* buffer;
    } cases[] = {
        {65536, 128, "Efective Loop: 1677.7216 ms", "SPI Buffer: 26843.5456 ms"},
        {625, 1, "Efective Loop: 0.125 ms", "SPI Buffer: 2 ms"},
        {5000, 4, "Efective Loop: 4 ms", "SPI Buffer: 64 ms"},
        {0, 0, "Efective Loop: 0 ms", "SPI Buffer: 0 ms"},
    };
    // No locale is passed here, so the decimal point in the expected texts rests on the default
    // locale that main sets to C.
    for (const auto& c : cases) {
        EXPECT_EQ(effectiveLoopText(c.ticks, c.points).toStdString(), c.loop);
        EXPECT_EQ(spiBufferText(c.ticks, c.points).toStdString(), c.buffer);
    }
}

TEST(StatusTexts, CaptionsAndLines)
{
    EXPECT_EQ(driveCaption(6301, 3).toStdString(), "D6301 rev: 3");
    EXPECT_EQ(commsErrorLine(12345).toStdString(), "SPI comms error - SPI Reset 12345");
    EXPECT_EQ(commsErrorLine(-5).toStdString(), "SPI comms error - SPI Reset-5");
    EXPECT_EQ(commsErrorsText(3).toStdString(), "SPI comms Errors = 3");
    EXPECT_EQ(peakErrorCWText(0).toStdString(), "Peak Error CW   = 000000");
    EXPECT_EQ(peakErrorCCWText(-7).toStdString(), "Peak Error CCW  = -000007");
    EXPECT_EQ(peakCurrentText(5, 0.2).toStdString(), "Peak Current  = 1 Amps");
    EXPECT_EQ(peakVoltageText(100, 0.11).toStdString(), "Peak Voltage  = 11 Volts");
}

} // namespace

namespace {

TEST(TextForms, TheNoDriveLineSaysWhyWhereAReasonIsKnown)
{
    struct Case {
        int32_t axis;
        bool portOpen;
        const char* line;
    };
    // A closed port is reported before the axis is looked at: axis 6 then gets the same line as
    // axis 4, without the remark on the link's range.
    const Case cases[] = {
        {4, true, "Drive Not Found"},
        {1, true, "Drive Not Found"},
        {5, true, "Drive Not Found (the link drives axes 1 to 4 only)"},
        {7, true, "Drive Not Found (the link drives axes 1 to 4 only)"},
        {4, false, "port not open"},
        {6, false, "port not open"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zephan::noDriveLine(c.axis, c.portOpen).toStdString(), c.line) << c.axis << " " << c.portOpen;
    // The text is empty for an axis the link can drive, so emptiness tells a caller that there is
    // nothing to explain.
    EXPECT_TRUE(zephan::axisBeyondLinkText(4).isEmpty());
    EXPECT_EQ(zephan::axisBeyondLinkText(6).toStdString(),
              "The link drives the chip-select lines of axes 1 to 4 only: no drive can answer on axis 6.");
}

} // namespace
