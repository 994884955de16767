// The runs the workbench shows: how many, their colours and the baseline.
#include "steptest/StepRunSet.h"

#include <gtest/gtest.h>

using namespace zephan;

namespace {

StepRecord runOf(int16_t step, std::vector<int16_t> error)
{
    StepRecord r;
    r.stepSize = step;
    r.error = std::move(error);
    for (size_t i = 0; i < r.error.size(); ++i) r.timeMs.push_back(0.3 * double(i + 1));
    return r;
}

TEST(StepRunSet, KeepsTheNewestEightAndTheirColours)
{
    StepRunSet set;
    for (int i = 0; i < MaxShownRuns; ++i) EXPECT_TRUE(set.add(runOf(100, {100, 0})).empty());
    set.remove(3);
    EXPECT_TRUE(set.add(runOf(100, {100, 0})).empty());
    EXPECT_EQ(set.runs().back().colourSlot, 2) << "the colour run 3 gave up";
    EXPECT_EQ(set.add(runOf(100, {100, 0})), std::vector<int>{1});
    ASSERT_EQ(set.runs().size(), size_t(MaxShownRuns));
    EXPECT_EQ(set.runs().front().number, 2);
    EXPECT_EQ(set.runs().back().number, 10);
    EXPECT_EQ(set.runs().back().colourSlot, 0) << "the colour run 1 gave up";
    std::vector<bool> used(MaxShownRuns);
    for (const ShownRun& r : set.runs()) used[r.colourSlot] = true;
    EXPECT_EQ(std::count(used.begin(), used.end(), true), MaxShownRuns);
}

TEST(StepRunSet, BaselineIsAShownRunAndGoesWithIt)
{
    StepRunSet set;
    set.add(runOf(100, {100, 50, 0}));
    set.add(runOf(100, {100, -30, 0}));
    set.setBaseline(7);
    EXPECT_EQ(set.baseline(), nullptr);
    set.setBaseline(1);
    ASSERT_NE(set.baseline(), nullptr);
    EXPECT_EQ(set.baseline()->number, 1);
    set.remove(1);
    EXPECT_EQ(set.baseline(), nullptr);
    set.add(runOf(100, {100, 0}));
    EXPECT_EQ(set.runs().back().number, 3) << "numbers are not reused";
}

// A run that needs room pushes out the oldest run that is not the baseline.
TEST(StepRunSet, TheBaselineStaysWhenANewRunNeedsRoom)
{
    struct Case {
        std::optional<int> baseline;
        std::vector<int> dropped;
        std::vector<int> shownAfterwards;
    };
    const Case cases[] = {
        {std::nullopt, {1}, {2, 3, 4, 5, 6, 7, 8, 9}},
        {1, {2}, {1, 3, 4, 5, 6, 7, 8, 9}},
        {2, {1}, {2, 3, 4, 5, 6, 7, 8, 9}},
        {8, {1}, {2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        StepRunSet set;
        for (int i = 0; i < MaxShownRuns; ++i) set.add(runOf(100, {100, 0}));
        set.setBaseline(c.baseline);
        EXPECT_EQ(set.add(runOf(-100, {-100, 0})), c.dropped) << "baseline " << c.baseline.value_or(0);
        std::vector<int> shown;
        for (const ShownRun& r : set.runs()) shown.push_back(r.number);
        EXPECT_EQ(shown, c.shownAfterwards);
        EXPECT_EQ(set.baseline() ? std::optional(set.baseline()->number) : std::nullopt, c.baseline);
    }

    // Run after run, the baseline outlives every other.
    StepRunSet set;
    set.add(runOf(100, {100, 0}));
    set.setBaseline(1);
    for (int i = 0; i < 3 * MaxShownRuns; ++i) set.add(runOf(100, {100, 0}));
    ASSERT_NE(set.baseline(), nullptr);
    EXPECT_EQ(set.baseline()->number, 1);
    EXPECT_EQ(set.runs().front().number, 1);
    EXPECT_EQ(set.runs().back().number, 3 * MaxShownRuns + 1);
    EXPECT_EQ(set.runs().size(), size_t(MaxShownRuns));
}

TEST(StepRunSet, NewBandMeasuresEveryRunAgain)
{
    StepRunSet set;
    set.add(runOf(100, {100, 5, 5, 5}));
    EXPECT_FALSE(set.runs()[0].metrics.settlingTimeMs);
    set.setBand({0.10, 1});
    EXPECT_DOUBLE_EQ(set.runs()[0].metrics.settlingTimeMs.value_or(-1), 0.6);
}

} // namespace
