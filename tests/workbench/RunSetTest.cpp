// The set of shown runs that every workbench keeps: how many, their numbers
// and colours, and the baseline that stays when a run needs room.
#include "workbench/RunSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace zephan::test {
namespace {

// The least a run needs to be kept in a RunSet: the set writes both fields when the run is added,
// so the tests add empty ones.
struct Shown {
    int number = 0;
    int colourSlot = 0;
};

std::vector<int> numbers(const RunSet<Shown>& set)
{
    std::vector<int> shown;
    for (const Shown& r : set.runs()) shown.push_back(r.number);
    return shown;
}

// Runs 1 to MaxShownRuns with no room left; the check shows that nothing was pushed out while
// filling up.
RunSet<Shown> full()
{
    RunSet<Shown> set;
    for (int i = 0; i < MaxShownRuns; ++i) EXPECT_TRUE(set.add({}).empty());
    return set;
}

TEST(RunSet, ARunThatNeedsRoomPushesOutTheOldestThatIsNotTheBaseline)
{
    struct Case {
        std::optional<int> baseline;
        std::vector<int> removedFirst;
        std::vector<int> dropped;
        std::vector<int> shownAfterwards;
    };
    // The ninth run needs a place among eight. With run 1 as baseline, run 2 is the oldest that
    // may go; with run 8 as baseline, run 1 goes as usual. If run 4 was removed first, nothing is
    // dropped.
    const Case cases[] = {
        {std::nullopt, {}, {1}, {2, 3, 4, 5, 6, 7, 8, 9}},
        {1, {}, {2}, {1, 3, 4, 5, 6, 7, 8, 9}},
        {2, {}, {1}, {2, 3, 4, 5, 6, 7, 8, 9}},
        {8, {}, {1}, {2, 3, 4, 5, 6, 7, 8, 9}},
        {1, {4}, {}, {1, 2, 3, 5, 6, 7, 8, 9}}, // room was made by hand
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("baseline " + std::to_string(c.baseline.value_or(0)));
        RunSet<Shown> set = full();
        set.setBaseline(c.baseline);
        for (int n : c.removedFirst) set.remove(n);
        EXPECT_EQ(set.add({}), c.dropped);
        EXPECT_EQ(numbers(set), c.shownAfterwards);
        EXPECT_EQ(set.baseline() ? std::optional(set.baseline()->number) : std::nullopt, c.baseline);
        // Marks the slots in use. Two runs sharing a slot would mark it once, and the count would
        // fall short of the number of runs. Slots must lie below MaxShownRuns to index this list.
        std::vector<bool> pens(MaxShownRuns);
        for (const Shown& r : set.runs()) pens[size_t(r.colourSlot)] = true;
        EXPECT_EQ(std::count(pens.begin(), pens.end(), true), int(set.runs().size())) << "each run a colour of its own";
    }

    // Run after run, the baseline outlives every other.
    RunSet<Shown> set;
    set.add({});
    set.setBaseline(1);
    // With room for 8 this adds 24 runs to the first, so the numbers reach 25 while run 1 stays in
    // front.
    for (int i = 0; i < 3 * MaxShownRuns; ++i) set.add({});
    ASSERT_NE(set.baseline(), nullptr);
    EXPECT_EQ(set.baseline()->number, 1);
    EXPECT_EQ(set.runs().front().number, 1);
    EXPECT_EQ(set.runs().back().number, 3 * MaxShownRuns + 1);
    EXPECT_EQ(set.runs().size(), size_t(MaxShownRuns));
}

TEST(RunSet, ANewRunTakesTheColourTheOldestFreedAndNumbersAreNotReused)
{
    // In a freshly filled set run n holds slot n - 1. Removing run 3 frees slot 2 for run 9; run
    // 10 then pushes out run 1 and takes slot 0.
    RunSet<Shown> set = full();
    set.remove(3);
    EXPECT_TRUE(set.add({}).empty());
    EXPECT_EQ(set.runs().back().colourSlot, 2) << "the colour run 3 gave up";
    EXPECT_EQ(set.add({}), std::vector<int>{1});
    EXPECT_EQ(set.runs().front().number, 2);
    EXPECT_EQ(set.runs().back().number, 10);
    EXPECT_EQ(set.runs().back().colourSlot, 0) << "the colour run 1 gave up";
}

TEST(RunSet, OnlyAShownRunIsTheBaselineAndItGoesWithIt)
{
    RunSet<Shown> set;
    set.add({});
    set.add({});
    // Run 7 is not shown, so the request leaves the set without a baseline.
    set.setBaseline(7);
    EXPECT_EQ(set.baseline(), nullptr);
    set.setBaseline(1);
    ASSERT_NE(set.baseline(), nullptr);
    EXPECT_EQ(set.baseline()->number, 1);
    set.remove(1);
    EXPECT_EQ(set.baseline(), nullptr);
    set.add({});
    EXPECT_EQ(set.runs().back().number, 3) << "numbers are not reused";
    set.setBaseline(3);
    // Clearing drops the baseline together with the runs, so baseline() cannot point at a run that
    // is gone.
    set.clear();
    EXPECT_EQ(set.baseline(), nullptr);
    EXPECT_TRUE(set.runs().empty());
}

} // namespace
} // namespace zephan::test
