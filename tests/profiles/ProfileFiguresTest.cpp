// The figures of the profile window and the number form they use.
#include "profiles/ProfileFigures.h"
#include "ProfileFakes.h"

#include <gtest/gtest.h>

#include <limits>

namespace zephan::test {
namespace {

// Tables of inputs and exact texts pin down the number form and the four label texts built with
// it. A number that isn't negative has a space where the minus would stand, which is why the
// labels show two spaces before 20000 but one before -20000.
TEST(InfoForm, SignThenPlainDecimalWithAtMostFifteenSignificantDigits)
{
    struct Case {
        double value;
        const char* text;
    };
    // The plain form ends where the integer part needs a sixteenth digit: 999999999999999 stays
    // plain and 1e15 turns to an exponent. Negative zero loses its sign.
    const Case cases[] = {
        {0.0, " 0"},
        {-0.0, " 0"},
        {20000, " 20000"},
        {-20000, "-20000"},
        {0.5, " 0.5"},
        {-1.25, "-1.25"},
        {1.9999999999999998, " 2"}, // 2 as sums of 2e-7 give it
        {1.0 / 3.0, " 0.333333333333333"},
        {2.0 / 3.0 * 1000, " 666.666666666667"},
        {999999999999999.0, " 999999999999999"},
        {0.0001, " 0.0001"},
        {1e15, " 1E+15"},
        {4611686014132420609.0, " 4.61168601413242E+18"},
        {-1.5e-7, "-1.5E-07"},
        {std::numeric_limits<double>::infinity(), " inf"},
    };
    for (const Case& c : cases) EXPECT_EQ(infoForm(c.value), c.text) << c.value;
}

TEST(ProfileFigures, LabelTextsAtTheDriveTiming)
{
    struct Case {
        ProfileState state;
        // In the expected texts a loop tick is 200 ns, and one cycle lasts loopTicks x points of
        // them.
        int32_t loopTicks, points;
        ProfileFigureTexts texts;
    };
    // First row: 2500 ticks are 0.5 ms, times 4 points is 2 ms a cycle, so 1000 cycles take 2 s
    // and 20 steps per cycle give 10000 steps / sec. Acceleration divides by the loop time alone,
    // 0.5 / 0.5 ms = 1000, so it keeps its value in the row where only the points are 0.
    const Case cases[] = {
        {profileSettings(1000, 20, 0.5),
         2500,
         4,
         {"Distance :  20000  steps", "Time :  2  sec.", "Velocity  :  10000  steps / sec.", "Acceleration  :  1000"}},
        {profileSettings(1000, -20, 0.5),
         5000,
         4,
         {"Distance : -20000  steps", "Time :  4  sec.", "Velocity  : -5000  steps / sec.", "Acceleration  :  500"}},
        // timing unknown before a drive was identified: no division by zero
        {profileSettings(1000, 20, 0.5),
         0,
         0,
         {"Distance :  20000  steps", "Time :  0  sec.", "Velocity  :  0  steps / sec.", "Acceleration  :  0"}},
        {profileSettings(1000, 20, 0.5),
         2500,
         0,
         {"Distance :  20000  steps", "Time :  0  sec.", "Velocity  :  0  steps / sec.", "Acceleration  :  1000"}},
        {profileSettings(3, 7, 0.125),
         625,
         1,
         {"Distance :  21  steps", "Time :  0.000375  sec.", "Velocity  :  56000  steps / sec.",
          "Acceleration  :  1000"}},
        // the distance is the exact 64-bit product, far beyond 32 bits
        {profileSettings(2147483647, 2147483647, 0),
         625,
         1,
         {"Distance :  4.61168601413242E+18  steps", "Time :  268435.455875  sec.",
          "Velocity  :  17179869176000  steps / sec.", "Acceleration  :  0"}},
    };
    for (const Case& c : cases) {
        // Time and velocity depend on the product of ticks and points, so swapping these two
        // arguments would show only in the acceleration.
        const ProfileFigureTexts t = profileFigures(c.state, c.loopTicks, c.points);
        EXPECT_EQ(t.distance, c.texts.distance);
        EXPECT_EQ(t.time, c.texts.time);
        EXPECT_EQ(t.velocity, c.texts.velocity);
        EXPECT_EQ(t.acceleration, c.texts.acceleration);
    }
}

} // namespace
} // namespace zephan::test
