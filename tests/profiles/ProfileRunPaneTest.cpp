// The run pane beside the test profile window's controls: its option, the
// line while a run is active, the figures of a record and their export.
#include "profiles/ProfileRunPane.h"
#include "ProfileFakes.h"
#include "profiles/ProfileMemory.h"
#include "profiles/ProfileRunCsv.h"
#include "profiles/fmTestProfile.h"
#include "support/NamedChild.h"
#include "support/WithoutRealtime.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <qcustomplot.h>
#include <set>

namespace zephan::test {
namespace {

ProfileRecord knownRecord()
{
    ProfileRecord r;
    r.kind = ProfileKind::Trapezoidal;
    r.effectiveLoopMs = 4;
    for (int32_t steps : {1, 2, 3, 3, 3, 2, 1}) r.moves.push_back({0, steps});
    r.errors = {{1, 3}, {5, -4}, {10, 0}, {19.5, 2}, {30, 1}, {99, -1}};
    r.positions = {{2, 100}};
    r.endMs = 100;
    return r;
}

QStringList row(QTableWidget* table, int r)
{
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c) cells << table->item(r, c)->text();
    return cells;
}

TEST(ProfileRunPane, ShowsTheFiguresOfEachPhaseAndExportsThem)
{
    ProfileRunPane pane;
    EXPECT_TRUE(namedChild<QCheckBox>(&pane, "CheckBoxRecordError")->isChecked());
    EXPECT_EQ(namedChild<QCheckBox>(&pane, "CheckBoxRecordError")->text(), "Record following error");
    EXPECT_FALSE(namedChild<QPushButton>(&pane, "btExportCsv")->isEnabled()) << "nothing to export yet";

    pane.addRun(knownRecord());
    auto* table = namedChild<QTableWidget>(&pane, "tablePhases");
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_EQ(row(table, 0), (QStringList{"ramp up", "0", "8", "-4", "5.0", "3.7", ""}));
    EXPECT_EQ(row(table, 1), (QStringList{"cruise", "8", "20", "2", "19.5", "1.3", ""}));
    EXPECT_EQ(row(table, 2), (QStringList{"ramp down", "20", "28", "-", "-", "-", ""}));
    EXPECT_EQ(row(table, 3), (QStringList{"settle", "28", "100", "1", "30.0", "1.0", ""}));
    EXPECT_EQ(namedChild<QLabel>(&pane, "lblRecordSummary")->text(),
              "6 error samples at 51 Hz, 1 positions; largest error -4 at 5.0 ms (ramp up)");

    ProfileRecord settleOnly = knownRecord();
    settleOnly.effectiveLoopMs = 0.5;
    settleOnly.noRoomWhileFeeding = true;
    pane.addRun(settleOnly);
    EXPECT_TRUE(namedChild<QLabel>(&pane, "lblRecordSummary")
                    ->text()
                    .endsWith("; none during the moves: at a 0.5 ms loop feeding the buffer takes the link's time"));
    pane.addRun(knownRecord());

    QTemporaryDir dir;
    ASSERT_TRUE(pane.exportCsv(dir.filePath("run.csv")));
    QFile csv(dir.filePath("run.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const ProfileRecord third = knownRecord(); // the pane's run #3
    EXPECT_EQ(csv.readAll().toStdString(), formatProfileRuns({{3, &third}}));
    ASSERT_TRUE(pane.exportPng(dir.filePath("run.png")));
    EXPECT_FALSE(QImage(dir.filePath("run.png")).isNull());

    EXPECT_FALSE(pane.exportCsv(dir.filePath("missing/run.csv")));
    EXPECT_FALSE(pane.exportPng(dir.filePath("missing/run.png")));
    EXPECT_TRUE(namedChild<QLabel>(&pane, "lblExportError")->text().startsWith("Could not write"));
    ASSERT_TRUE(pane.exportCsv(dir.filePath("again.csv")));
    EXPECT_TRUE(namedChild<QLabel>(&pane, "lblExportError")->text().isEmpty());
}

// A click on a phase's row shows that phase (a tenth of it either side) with
// the value axes fitted to it; "Fit" shows the whole run again.
TEST(ProfileRunPane, ShowsAPhaseOnAClickAndTheWholeRunOnFit)
{
    ProfileRunPane pane;
    pane.show();
    auto* fit = namedChild<QPushButton>(&pane, "btFitRun");
    EXPECT_FALSE(fit->isEnabled());
    pane.addRun(knownRecord());
    EXPECT_TRUE(fit->isEnabled());
    auto* plot = namedChild<QCustomPlot>(&pane, "plotRun");
    const auto expectRange = [](const QCPAxis* axis, double lower, double upper, const char* what) {
        EXPECT_NEAR(axis->range().lower, lower, 1e-9) << what;
        EXPECT_NEAR(axis->range().upper, upper, 1e-9) << what;
    };
    expectRange(plot->xAxis, 0, 100, "the whole run");
    expectRange(plot->yAxis, -4.4, 4.4, "errors -4..3, zero in the middle");

    auto* table = namedChild<QTableWidget>(&pane, "tablePhases");
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(3, 0)).center());
    expectRange(plot->xAxis, 28 - 7.2, 100 + 7.2, "settle, 28 to 100 ms");
    expectRange(plot->yAxis, -1.1, 1.1, "the settle's errors are 1 and -1");

    EXPECT_TRUE(table->item(3, 0)->isSelected());

    QTest::mouseClick(fit, Qt::LeftButton);
    expectRange(plot->xAxis, 0, 100, "fit");
    expectRange(plot->yAxis, -4.4, 4.4, "fit");
    EXPECT_TRUE(table->selectedItems().isEmpty()) << "no phase stays marked as the one shown";
}

ProfileRecord direction(int sign, int32_t errorPeak)
{
    ProfileRecord r = knownRecord();
    r.planned.StepsPerLoop = 3 * sign;
    r.planned.ProfileCycles = 5;
    for (TimedValue& m : r.moves) m.value *= sign;
    for (TimedValue& e : r.errors) e.value = sign * (e.value == -4 ? errorPeak : e.value);
    return r;
}

// Two runs of opposite direction overlaid: the legend names each with its
// profile, steps per loop, gains and loop; the picked run's phases read
// against the baseline's; the set goes to a file and comes back.
TEST(ProfileRunPane, OverlaysRunsAgainstABaselineAndKeepsThemInFiles)
{
    ProfileRunPane pane;
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    auto* empty = namedChild<QCustomPlot>(&pane, "plotRun");
    empty->replot(); // lays the plot out
    EXPECT_GT(empty->axisRect()->width(), 0.8 * empty->width()) << "an empty legend does not hold the axes";
    pane.addRun(direction(+1, -4));
    pane.addRun(direction(-1, -6));
    auto* plot = namedChild<QCustomPlot>(&pane, "plotRun");
    ASSERT_EQ(plot->graphCount(), 4) << "velocity and error of each run";
    ASSERT_EQ(plot->legend->itemCount(), 2);
    EXPECT_EQ(plot->graph(1)->name(), "#1  trapezoid  +3 steps/loop  gains unknown  4 ms loop");
    EXPECT_EQ(plot->graph(3)->name(), "#2  trapezoid  -3 steps/loop  gains unknown  4 ms loop");
    EXPECT_NE(plot->graph(1)->pen(), plot->graph(3)->pen());
    EXPECT_FALSE(plot->axisRect()->insetLayout()->elements(false).contains(plot->legend)) << "the legend is outside";

    pane.setBaseline(1);
    auto* phases = namedChild<QTableWidget>(&pane, "tablePhases");
    EXPECT_EQ(row(phases, 0), (QStringList{"ramp up", "0", "8", "6 (+2)", "5.0", "5.1 (+1.4)", ""}));
    auto* runs = namedChild<QTableWidget>(&pane, "tableRuns");
    EXPECT_EQ(runs->item(0, 0)->text(), "#2");
    EXPECT_EQ(runs->item(1, 0)->text(), "#1 baseline");
    EXPECT_TRUE(namedChild<QLabel>(&pane, "lblRunDid")->text().endsWith("; phases against the baseline #1"));
    pane.pickRun(1);
    EXPECT_EQ(row(phases, 0)[3], "-4") << "the baseline itself has nothing to compare with";

    QTemporaryDir dir;
    ASSERT_TRUE(pane.saveRunSet(dir.filePath("set.csv")));
    ProfileRunPane other;
    ASSERT_TRUE(other.openRunSet(dir.filePath("set.csv")));
    EXPECT_EQ(other.message(), "Opened 2 run(s) from " + dir.filePath("set.csv"));
    ASSERT_EQ(other.runs().runs().size(), 2u);
    ProfileRecord reopened = other.runs().runs()[1].record;
    EXPECT_EQ(reopened.source, "set.csv #2");
    reopened.source.clear();
    EXPECT_EQ(reopened, pane.runs().runs()[1].record);
    EXPECT_FALSE(other.openRunSet(dir.filePath("absent.csv")));
    EXPECT_TRUE(other.message().startsWith("Could not open"));
    EXPECT_EQ(other.runs().runs().size(), 2u);
}

// Reads every 2 ms from 0 to 100 ms at a 4 ms loop, none strictly between
// `holeFrom` and `holeTo`: the feeds come every 10 ms, so a hole of more than
// 30 ms is a feed held up.
ProfileRecord readsEvery2Ms(int holeFrom, int holeTo)
{
    ProfileRecord r = knownRecord();
    r.errors.clear();
    for (int ms = 0; ms <= 100; ms += 2)
        if (ms <= holeFrom || ms >= holeTo) r.errors.push_back({double(ms), ms % 4 ? 1 : -1});
    return r;
}

// The keys either side of each point of the graph without a value.
std::vector<std::pair<double, double>> breaksIn(const QCPGraph* graph)
{
    std::vector<std::pair<double, double>> around;
    const auto data = graph->data();
    for (auto it = data->constBegin(); it != data->constEnd(); ++it)
        if (std::isnan(it->value) && it != data->constBegin() && it + 1 != data->constEnd())
            around.emplace_back((it - 1)->key, (it + 1)->key);
    return around;
}

// A run's warnings: its row's mark and warnings column (the whole text as the
// tooltip, red where the figures cannot be trusted); where its reads came
// late the plot is shaded and the error's line broken.
TEST(ProfileRunPane, ARunsWarningsShowInItsRowAndItsGapsOnThePlot)
{
    ProfileRunPane pane;
    ProfileRecord late = readsEvery2Ms(40, 80);
    late.warnings.add(WarningKind::SamplingGaps, 40, "1 over 30.00 ms (3 x 10.000 ms), the largest 40.00 ms", 80);
    pane.addRun(late);
    ProfileRecord lost = readsEvery2Ms(0, 0);
    lost.warnings.add(WarningKind::DriveLost, 50, "9 reads of -1", 66);
    pane.addRun(lost);

    auto* runs = namedChild<QTableWidget>(&pane, "tableRuns");
    const int warnings = int(profileWarningsColumn());
    ASSERT_LT(warnings, runs->columnCount());
    EXPECT_EQ(runs->horizontalHeaderItem(warnings)->text(), "Warnings");
    EXPECT_EQ(runs->item(0, 0)->text(), "#2 !!");
    EXPECT_EQ(runs->item(0, warnings)->text(), "drive lost");
    EXPECT_EQ(runs->item(0, warnings)->foreground().color(), QColor(176, 0, 0));
    EXPECT_EQ(runs->item(1, 0)->text(), "#1 !");
    EXPECT_EQ(runs->item(1, warnings)->text(), "sampling gaps");
    EXPECT_EQ(runs->item(1, warnings)->toolTip(),
              "Warnings: sampling gaps at 40.0 ms: 1 over 30.00 ms (3 x 10.000 ms), the largest 40.00 ms");
    EXPECT_NE(runs->item(1, warnings)->foreground().color(), QColor(176, 0, 0));

    auto* plot = namedChild<QCustomPlot>(&pane, "plotRun");
    ASSERT_EQ(plot->graphCount(), 4) << "velocity and error of each run";
    EXPECT_EQ(breaksIn(plot->graph(1)), (std::vector<std::pair<double, double>>{{40, 80}})) << "no line across the gap";
    EXPECT_TRUE(breaksIn(plot->graph(3)).empty()) << "reads every 2 ms: no gap";
    int shades = 0, overGap = 0;
    for (int i = 0; i < plot->itemCount(); ++i)
        if (auto* rect = qobject_cast<QCPItemRect*>(plot->item(i))) {
            ++shades;
            overGap += rect->topLeft->coords().x() == 40 && rect->bottomRight->coords().x() == 80;
        }
    EXPECT_EQ(overGap, 1);
    EXPECT_EQ(shades, 1 + int(pane.runs().runs().back().phases.size())) << "the gap and the picked run's phases";

    pane.pickRun(1);
    EXPECT_EQ(breaksIn(plot->graph(1)).size(), 1u) << "the gap stays whichever run is picked";
}

// A saved set opened again: each run's warnings and its row's mark, and its
// phase figures without the reads the drive did not answer truly.
TEST(ProfileRunPane, ARunsWarningsAndItsPhaseFiguresComeBackFromItsFile)
{
    ProfileRecord lost = readsEvery2Ms(0, 0);
    for (TimedValue& e : lost.errors)
        if (e.ms >= 50 && e.ms <= 66) e.value = e.ms == 60 ? 30000 : -1; // the idle line, one read garbled
    lost.warnings.add(WarningKind::DriveLost, 50, "9 reads of -1", 66);
    ProfileRunPane pane;
    pane.addRun(lost);
    QTemporaryDir dir;
    ASSERT_TRUE(pane.saveRunSet(dir.filePath("lost.csv")));
    ProfileRunPane other;
    ASSERT_TRUE(other.openRunSet(dir.filePath("lost.csv")));

    const auto rows = [](ProfileRunPane& p, const char* name) {
        auto* table = namedChild<QTableWidget>(&p, name);
        std::vector<QStringList> all;
        for (int r = 0; r < table->rowCount(); ++r) all.push_back(row(table, r));
        return all;
    };
    const std::vector<QStringList> phases = rows(pane, "tablePhases");
    ASSERT_EQ(phases.size(), 4u);
    EXPECT_EQ(phases[3], (QStringList{"settle", "28", "100", "-1", "28.0", "1.0", "!! drive lost"}));
    EXPECT_EQ(rows(other, "tablePhases"), phases);
    EXPECT_EQ(namedChild<QLabel>(&other, "lblRunWarnings")->text(), "Warnings: drive lost at 50.0 ms: 9 reads of -1");
    auto* runs = namedChild<QTableWidget>(&other, "tableRuns");
    ASSERT_LT(int(profileWarningsColumn()), runs->columnCount());
    EXPECT_EQ(runs->item(0, 0)->text(), "#1 !!");
    EXPECT_EQ(runs->item(0, int(profileWarningsColumn()))->text(), "drive lost");
}

class RunPaneInWindow : public ::testing::Test {
protected:
    RunPaneInWindow()
    {
        TuningContext& context = session.context();
        context.CurrentAxis = 2;
        context.DriveModel = 6301; // as the poll identified it
        context.LoopPeriodTicks = 5000;
        context.InterpolPoints = 4;
        window.show();
    }
    template <typename T>
    T* child(const char* name)
    {
        return namedChild<T>(&window, name);
    }
    // The first feed fills the buffer of 16; the run then waits for room.
    void waitForTheFirstFeed()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return link.locked([&] { return link.moves.size() == 16; }); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return runLine().contains("to go"); }, 10000));
    }
    QString runLine() { return child<QLabel>("lblRunActive")->text(); }

    FakeBufferLink link{16};
    Session session{link};
    ProfileMemory memory;
    fmTestProfile window{session, memory};
};

TEST_F(RunPaneInWindow, StandsBesideTheButtonsAndShowsARunWhileItIsActive)
{
    EXPECT_GT(child<QWidget>("ProfileRunPane")->geometry().left(),
              child<QPushButton>("btDoneProfile")->geometry().right());
    EXPECT_EQ(runLine(), "No run active");
    // The figures frame describes the rectangle and the trapezoid; the sine's plan stands in the pane.
    EXPECT_EQ(child<QLabel>("lblSinePlan")->text(),
              "Sine: period 2 x 1000 loops (8 s), peak excursion about +12732 steps, net distance 0");
    EXPECT_EQ(child<QLabel>("lblInfoDistance")->text(), "Distance :  20000  steps");

    child<QPushButton>("btTrapezoid")->click();
    waitForTheFirstFeed();
    // 1040 moves of 4 ms, 16 of them written: about 4.1 s to go (the time
    // elapsed is the machine's).
    EXPECT_TRUE(QRegularExpression("^Run active: \\d+\\.\\d s elapsed, 4\\.1 s to go$").match(runLine()).hasMatch())
        << runLine().toStdString();
    child<QPushButton>("btStopProfile")->click();
    EXPECT_EQ(runLine(), "No run active");
    // The stopped run: its ramp up and cruise, and the time after its last
    // move (the stop came later than the 16 moves lasted).
    auto* table = child<QTableWidget>("tablePhases");
    ASSERT_GE(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), "ramp up");
    EXPECT_EQ(table->item(1, 0)->text(), "cruise");
}

TEST_F(RunPaneInWindow, SaysWhichSchedulingTheRunHad)
{
    const auto schedulingLine = [&] { return child<QLabel>("lblRunScheduling")->text(); };
    EXPECT_EQ(schedulingLine(), "");
    const WithoutRealtime refused;
    child<QPushButton>("btTrapezoid")->click();
    waitForTheFirstFeed();
    const QString line = "Scheduling: normal (real-time not allowed: RLIMIT_RTPRIO is 0 and no CAP_SYS_NICE)";
    EXPECT_EQ(schedulingLine(), line) << "while it runs";
    child<QPushButton>("btStopProfile")->click();
    EXPECT_EQ(schedulingLine(), line) << "and after it";
}

// Nothing but the stream and the run's checks of the drive before and after.
TEST_F(RunPaneInWindow, WithoutTheOptionARunRecordsNothingAndReadsNothingMore)
{
    child<QCheckBox>("CheckBoxRecordError")->setChecked(false);
    child<QPushButton>("btTrapezoid")->click();
    waitForTheFirstFeed();
    child<QPushButton>("btStopProfile")->click();
    const std::set<std::string> checks = {"R40", "R72", "R24", "R56", "R23", "R27"};
    for (const std::string& access : link.log)
        EXPECT_TRUE(access == "R17" || access.rfind("W48:", 0) == 0 || access == "W42:0" || access == "W44:0" ||
                    checks.count(access))
            << access;
    EXPECT_EQ(std::count(link.log.begin(), link.log.end(), "R40"), 3)
        << "the error three times (at rest?), before the first feed";
    EXPECT_EQ(child<QTableWidget>("tablePhases")->rowCount(), 0);
    auto* notRecorded = child<QLabel>("lblNotRecorded");
    EXPECT_TRUE(notRecorded->isVisible());
    EXPECT_TRUE(notRecorded->text().startsWith("The last run (trapezoid, 20 steps/loop, stopped after "))
        << notRecorded->text().toStdString();
    EXPECT_TRUE(notRecorded->text().endsWith("\"Record following error\" is off. Nothing is shown."));
}

// A run without its recording after a recorded one: the plot keeps the
// recorded run and says the last one is not in it.
TEST_F(RunPaneInWindow, ARunWithoutRecordingIsMarkedAsNotShown)
{
    child<QPushButton>("btTrapezoid")->click();
    waitForTheFirstFeed();
    child<QPushButton>("btStopProfile")->click();
    ASSERT_EQ(window.runPane()->runs().runs().size(), 1u);
    EXPECT_TRUE(window.runPane()->runs().runs()[0].record.stopped);
    EXPECT_FALSE(child<QLabel>("lblNotRecorded")->isVisible());

    child<QCheckBox>("CheckBoxRecordError")->setChecked(false);
    link.drain(16);
    link.clearRecords();
    child<QPushButton>("btTrapezoid")->click();
    waitForTheFirstFeed();
    child<QPushButton>("btStopProfile")->click();
    EXPECT_EQ(window.runPane()->runs().runs().size(), 1u);
    EXPECT_TRUE(child<QLabel>("lblNotRecorded")->isVisible());
    EXPECT_TRUE(child<QLabel>("lblNotRecorded")->text().endsWith("The plot shows the runs before it."));
}

} // namespace
} // namespace zephan::test
