// The sweeps the window shows: the figures each carries and the table that
// compares them with the baseline.
#include "freqrun/SweepRunSet.h"
#include "SweepFixtures.h"
#include "freqrun/SweepRunColumns.h"
#include "support/ColumnCell.h"

#include <gtest/gtest.h>

using namespace zephan;

namespace {

// One lambda reads the cells before and after a baseline is set, so the same column is seen as a
// plain value and then as a value with its change.
TEST(SweepRunSet, EachRunCarriesItsFiguresAndTheTableComparesThemWithTheBaseline)
{
    SweepRunSet set;
    set.add(test::modelSweep(60.0, 100));
    set.add(test::modelSweep(120.0, 200));
    const ShownSweep& slow = set.runs()[0];
    const ShownSweep& fast = set.runs()[1];
    // Both figures are optional and are dereferenced below. The model itself crosses unity gain
    // near 7.8 Hz for a loop gain of 60 and near 12.9 Hz for 120, well inside the 1 to 100 Hz
    // sweep.
    ASSERT_TRUE(slow.figures.crossoverHz && fast.figures.crossoverHz);
    EXPECT_GT(*fast.figures.crossoverHz, *slow.figures.crossoverHz);

    // The baseline is asked for at each call, not captured once, so the cells change as soon as
    // setBaseline has run.
    const auto cellOf = [&](const ShownSweep& run, std::string_view title) {
        return test::columnCell(sweepRunColumns(), title, run, set.baseline());
    };
    EXPECT_EQ(cellOf(fast, "Crossover"), QStringLiteral("%1 Hz").arg(*fast.figures.crossoverHz, 0, 'f', 1));
    // The argument is the run's number as shown, not its index: 1 picks the entry at index 0,
    // which the Run column then calls "#1 baseline".
    set.setBaseline(1);
    // The change is taken from the unrounded figures and rounded afterwards, so it can differ by
    // 0.1 from the difference of the two values shown.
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
    // With no phase crossing inside the range there is only a lower bound, and the cell has to say
    // "at least" rather than give a margin.
    ASSERT_TRUE(fast.figures.gainMarginBound);
    EXPECT_EQ(cellOf(fast, "Gain margin"), QStringLiteral("above %1 Hz, at least %2 dB")
                                               .arg(fast.figures.gainMarginBound->aboveHz, 0, 'f', 1)
                                               .arg(fast.figures.gainMarginBound->atLeastDb, 0, 'f', 1));
    // The highest point of the sweep is 100 Hz, so the bound has to start there.
    EXPECT_TRUE(cellOf(fast, "Gain margin").startsWith(QStringLiteral("above 100.")));
}

TEST(SweepRunSet, AnIncompleteRunSaysWhyInItsRow)
{
    SweepRecord stopped = test::modelSweep(60.0);
    stopped.response.sweep.outcome = freqresp::SweepOutcome::Stopped;
    stopped.response.sweep.message = "stopped after 11 points";
    // The failure is kept apart from the sweep's own message; the Outcome cell joins them with a
    // semicolon, message first, so neither reason hides the other.
    stopped.response.failure = "the drive's interpolation could not be put back: register 21 holds 25";
    SweepRunSet set;
    set.add(stopped);
    for (const SweepRunColumn& c : sweepRunColumns()) {
        if (c.title == "Run") {
            // A null second argument means that there is no baseline to compare with.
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
