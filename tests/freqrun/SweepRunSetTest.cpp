// The sweeps the window shows: how many, their colours, the baseline that
// stays when a ninth arrives, and their figures.
#include "freqrun/SweepRunSet.h"
#include "SweepFixtures.h"
#include "freqrun/SweepRunColumns.h"

#include <gtest/gtest.h>

using namespace zephan;

namespace {

std::vector<int> numbers(const SweepRunSet& set)
{
    std::vector<int> shown;
    for (const ShownSweep& r : set.runs()) shown.push_back(r.number);
    return shown;
}

// A run that needs room pushes out the oldest run that is not the baseline.
TEST(SweepRunSet, ANinthRunPushesOutTheOldestThatIsNotTheBaseline)
{
    struct Case {
        std::optional<int> baseline;
        std::vector<int> removedFirst;
        std::vector<int> dropped;
        std::vector<int> shownAfterwards;
    };
    const Case cases[] = {
        {std::nullopt, {}, {1}, {2, 3, 4, 5, 6, 7, 8, 9}},
        {1, {}, {2}, {1, 3, 4, 5, 6, 7, 8, 9}},
        {8, {}, {1}, {2, 3, 4, 5, 6, 7, 8, 9}},
        {1, {4}, {}, {1, 2, 3, 5, 6, 7, 8, 9}}, // room was made by hand
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseline.value_or(0));
        SweepRunSet set;
        for (int i = 0; i < MaxShownRuns; ++i) EXPECT_TRUE(set.add(test::modelSweep(30.0 + i)).empty());
        set.setBaseline(c.baseline);
        for (int n : c.removedFirst) set.remove(n);
        EXPECT_EQ(set.add(test::modelSweep(99.0)), c.dropped);
        EXPECT_EQ(numbers(set), c.shownAfterwards);
        EXPECT_EQ(set.baseline() ? std::optional(set.baseline()->number) : std::nullopt, c.baseline);
        std::vector<bool> pens(MaxShownRuns);
        for (const ShownSweep& r : set.runs()) pens[size_t(r.colourSlot)] = true;
        EXPECT_EQ(std::count(pens.begin(), pens.end(), true), int(set.runs().size())) << "each run a pen of its own";
    }
}

TEST(SweepRunSet, EachRunCarriesItsFiguresAndTheTableComparesThemWithTheBaseline)
{
    SweepRunSet set;
    set.add(test::modelSweep(60.0, 100));
    set.add(test::modelSweep(120.0, 200));
    const ShownSweep& slow = set.runs()[0];
    const ShownSweep& fast = set.runs()[1];
    ASSERT_TRUE(slow.figures.crossoverHz && fast.figures.crossoverHz);
    EXPECT_GT(*fast.figures.crossoverHz, *slow.figures.crossoverHz);

    const auto cellOf = [&](const ShownSweep& run, std::string_view title) {
        for (const SweepRunColumn& c : sweepRunColumns())
            if (c.title == title) return c.cell(run, set.baseline());
        ADD_FAILURE() << "no column " << title;
        return QString();
    };
    EXPECT_EQ(cellOf(fast, "Crossover"), QStringLiteral("%1 Hz").arg(*fast.figures.crossoverHz, 0, 'f', 1));
    set.setBaseline(1);
    const double change = *fast.figures.crossoverHz - *slow.figures.crossoverHz;
    EXPECT_EQ(cellOf(fast, "Crossover"),
              QStringLiteral("%1 Hz (+%2)").arg(*fast.figures.crossoverHz, 0, 'f', 1).arg(change, 0, 'f', 1));
    EXPECT_EQ(cellOf(slow, "Crossover"), QStringLiteral("%1 Hz").arg(*slow.figures.crossoverHz, 0, 'f', 1))
        << "the baseline is not compared with itself";
    EXPECT_EQ(cellOf(slow, "Run"), QStringLiteral("#1 baseline"));
    EXPECT_EQ(cellOf(fast, "Gains"), QStringLiteral("Kp 200  Ki 0  Kd 0  Kdi 3"));
    EXPECT_EQ(cellOf(fast, "Loop"), QStringLiteral("4 ms (1 ms x 4)"));
    EXPECT_EQ(cellOf(fast, "Axis"), QStringLiteral("4 (6301)"));
    // Within 1 to 100 Hz the phase of this loop never reaches -180 degrees:
    // the margin is bounded from the top point.
    EXPECT_FALSE(fast.figures.gainMarginDb);
    ASSERT_TRUE(fast.figures.gainMarginBound);
    EXPECT_EQ(cellOf(fast, "Gain margin"), QStringLiteral("above %1 Hz, at least %2 dB")
                                               .arg(fast.figures.gainMarginBound->aboveHz, 0, 'f', 1)
                                               .arg(fast.figures.gainMarginBound->atLeastDb, 0, 'f', 1));
    EXPECT_TRUE(cellOf(fast, "Gain margin").startsWith(QStringLiteral("above 100.")));
}

TEST(SweepRunSet, AnIncompleteRunSaysWhyInItsRow)
{
    SweepRecord stopped = test::modelSweep(60.0);
    stopped.response.sweep.outcome = freqresp::SweepOutcome::Stopped;
    stopped.response.sweep.message = "stopped after 11 points";
    stopped.response.failure = "the drive's interpolation could not be put back: register 21 holds 25";
    SweepRunSet set;
    set.add(stopped);
    for (const SweepRunColumn& c : sweepRunColumns()) {
        if (c.title == "Run") {
            EXPECT_EQ(c.cell(set.runs()[0], nullptr), QStringLiteral("#1 (incomplete)"));
        }
        if (c.title == "Outcome") {
            EXPECT_EQ(c.cell(set.runs()[0], nullptr),
                      QStringLiteral("stopped after 11 points; the drive's interpolation could not be put back: "
                                     "register 21 holds 25"));
        }
    }
}

} // namespace
