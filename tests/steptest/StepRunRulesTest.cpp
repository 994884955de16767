/*
 * Checks the rules of a step run apart from the window. Tables of cases cover how the two text
 * fields become a step and a sample count, and how the overshoot is picked from a buffer whose
 * first sample sits at entry 1. The wording of the result lines and the wrap-around arithmetic of
 * the 32-bit tick follow. The last tests run a whole capture over a recording link, whose
 * callbacks supply the reads and check that the move precedes them.
 */
#include "steptest/StepRunRules.h"
#include "drive/DriveRegisterMap.h"
#include "steptest/MillisecondTick.h"
#include "steptest/StepCapture.h"
#include "support/RecordingLink.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <vector>

using namespace zephan;

namespace {

// ---- fields --------------------------------------------------------------------

struct FieldCase {
    const char* stepText;
    const char* countText;
    int step;
    int count;
};

class StepRunFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(StepRunFields, ReadAsClampedWholeNumbers)
{
    const auto& c = GetParam();
    const StepRunSettings s = readStepRunSettings(c.stepText, c.countText);
    EXPECT_EQ(s.stepSize, c.step) << '"' << c.stepText << '"';
    EXPECT_EQ(s.sampleCount, c.count) << '"' << c.countText << '"';
}

// Halves go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. The step stops at 16383 because 2
// x 16383 = 32766 still fits a signed 16-bit value, while 2 x 16384 = 32768 does not.
INSTANTIATE_TEST_SUITE_P(
    Texts, StepRunFields,
    ::testing::Values(FieldCase{"1000", "1000", 1000, 1000}, FieldCase{"1e3", "1 000", 1000, 1000},
                      FieldCase{"2.5", "3.5", 2, 4}, FieldCase{"-2.5", "2.5", -2, 2},
                      FieldCase{"abc", "", 0, 1}, // no number: S = 0, N at least 1
                      FieldCase{"16383", "30001", 16383, 30001},
                      FieldCase{"16384", "30002", 16383, 30001}, // twice S must fit 16 bits; buffer size
                      FieldCase{"-16384", "-5", -16383, 1},
                      FieldCase{"99999", "1e9", 16383, 30001}, // beyond 16 bits: saturated, then clamped
                      FieldCase{"-1e300", "0", -16383, 1}));

// ---- overshoot -----------------------------------------------------------------

struct OvershootCase {
    const char* name;
    int step;
    std::vector<int16_t> samples; // sample 1 first
    int count;
    int16_t overshoot;
};

class StepOvershoot : public ::testing::TestWithParam<OvershootCase> {};

TEST_P(StepOvershoot, IsTheLargestExcursionAgainstTheStep)
{
    const auto& c = GetParam();
    std::vector<int16_t> buffer(SampleBufferEntries, 0);
    // Entry 0 stays unused, so sample n is found at index n.
    std::copy(c.samples.begin(), c.samples.end(), buffer.begin() + 1);
    EXPECT_EQ(stepOvershoot(buffer, c.count, c.step), c.overshoot) << c.name;
}

// A positive step looks for the most negative sample and a negative step for the most positive,
// from sample 2 up to N. In the first case -57, -80 and -10 cross zero and -80 wins. Without a
// crossing the result is 0.
INSTANTIATE_TEST_SUITE_P(
    Runs, StepOvershoot,
    ::testing::Values(OvershootCase{"positive step", 1000, {200, 900, 300, -57, -80, -10, 0}, 7, -80},
                      OvershootCase{"positive step, no crossing", 1000, {200, 900, 300, 5, 0}, 5, 0},
                      OvershootCase{"sample 1 takes no part", 1000, {-500, 900, -3}, 3, -3},
                      OvershootCase{"negative step", -1000, {-200, -900, 57, 12, -4}, 5, 57},
                      OvershootCase{"negative step, no crossing", -1000, {-200, -900, -3, 0}, 4, 0},
                      OvershootCase{"only samples up to N", 1000, {100, 50, -7, -900}, 3, -7},
                      OvershootCase{"one sample", 1000, {-300}, 1, 0},
                      OvershootCase{"extremes", -16383, {0, 32767, -32768}, 3, 32767}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in these names, so spaces and
        // commas must go.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// ---- print forms ---------------------------------------------------------------

TEST(StepResultText, PrintFormsAndLines)
{
    // The sign has its own place: a number that is not negative gets a space there, which is why
    // the lines below show two spaces after the equals sign.
    EXPECT_EQ(printForm(0), " 0 ");
    EXPECT_EQ(printForm(-57), "-57 ");
    EXPECT_EQ(printForm(140), " 140 ");
    EXPECT_EQ(printForm(std::numeric_limits<int64_t>::min()), "-9223372036854775808 ");

    EXPECT_EQ(overshootLine(-57), "Overshoot = -57 ");
    EXPECT_EQ(overshootLine(0), "Overshoot =  0 ");
    EXPECT_EQ(overshootLine(57), "Overshoot =  57 ");
    EXPECT_EQ(overshootLine(-32768), "Overshoot = -32768 ");
    EXPECT_EQ(samplingTimeLine(140), "Sampling time =  140 ms");
    EXPECT_EQ(samplingTimeLine(0), "Sampling time =  0 ms");
    EXPECT_EQ(samplingTimeLine(4294967295u), "Sampling time =  4294967295 ms");

    EXPECT_EQ(reversedStepText(1000), "-1000");
    EXPECT_EQ(reversedStepText(-16383), "16383");
}

// ---- the tick ------------------------------------------------------------------

uint32_t monotonicMs32()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint32_t>(static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u);
}

TEST(MillisecondTick, IsTheMonotonicClockInMillisecondsTruncatedTo32Bits)
{
    const uint32_t before = monotonicMs32();
    const uint32_t tick = MillisecondTick();
    const uint32_t after = monotonicMs32();
    // Both sides are measured from the first reading, so the comparison holds even if the tick
    // wraps between the calls.
    EXPECT_LE(elapsedMilliseconds(before, tick), elapsedMilliseconds(before, after));

    // 16 ticks up to the wrap and 16 after it make 32, or 0x20.
    EXPECT_EQ(elapsedMilliseconds(0xFFFFFFF0u, 0x00000010u), 0x20u); // across the wrap
    EXPECT_EQ(elapsedMilliseconds(100, 240), 140u);
}

// ---- the capture ---------------------------------------------------------------

// Reads answer the following error: first a wider value (its low 16 bits
// count), then -n for the n-th; the move must go out before the first read.
void answerFollowingError(zephan::test::RecordingLink& link)
{
    link.onRead = [&link](zephan::test::LinkCall& read) {
        EXPECT_EQ(read.reg, RegFollowingError);
        // The read being answered is not yet in the count, hence the 1 added.
        const int n = link.count('R') + 1;
        read.value = n == 1 ? 0x12345 : -n;
    };
    link.onWrite = [&link](const zephan::test::LinkCall&) {
        EXPECT_EQ(link.count('R'), 0) << "the move goes out before the first read";
    };
}

uint32_t wrappingTicks()
{
    static const uint32_t ticks[] = {0xFFFFFFFBu, 0x00000004u};
    // The index lives on between tests, so a capture must take two ticks, start and end, for the
    // next one to begin with the first value again. The pair is 5 + 4 = 9 ms apart.
    static int next = 0;
    return ticks[next++ % 2];
}

TEST(StepCapture, MovesThenFillsSamplesOneToNAndTimesAcrossTheTickWrap)
{
    zephan::test::RecordingLink link;
    answerFollowingError(link);
    std::vector<int16_t> buffer(6, 0);
    const uint32_t elapsed = captureStep(link, 3, -700, 4, buffer, wrappingTicks);

    EXPECT_EQ(elapsed, 9u);
    EXPECT_EQ(link.writes(), (std::vector<zephan::test::LinkCall>{{'W', 3, RegMove, -700}}));
    EXPECT_EQ(link.count('R'), 4);
    // Entries 0 and 5 keep their zeros: four samples fill entries 1 to 4.
    EXPECT_EQ(buffer, (std::vector<int16_t>{0, 0x2345, -2, -3, -4, 0}));
}

TEST(StepCapture, NeverSamplesBeyondItsBuffer)
{
    zephan::test::RecordingLink link;
    answerFollowingError(link);
    std::vector<int16_t> buffer(4, 0);
    captureStep(link, 1, 10, 100, buffer, wrappingTicks);
    // Four entries less the unused first leave room for 3 samples, though 100 were asked for.
    EXPECT_EQ(link.count('R'), 3);
}

} // namespace
