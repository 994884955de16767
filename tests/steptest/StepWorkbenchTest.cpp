// The workbench pane: fed by the step response window, its plot, table,
// cursors and files.
#include "steptest/StepWorkbench.h"

#include "StepFakes.h"
#include "drive/DriveRegisterMap.h"
#include "session/Session.h"
#include "steptest/StepPlot.h"
#include "steptest/StepRunColumns.h"
#include "steptest/StepRunFiles.h"
#include "steptest/StepWarnings.h"
#include "steptest/fmStepResponse.h"
#include "support/NamedChild.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

using namespace zephan;
using namespace zephan::testing;

namespace {

// A damped cosine sampled every 0.25 ms for 50 ms. It starts near the step and dips furthest below
// zero when t is about 2.36 x tauMs, by about 6.7 % of the step. The time constant therefore
// changes how fast a run settles but hardly its overshoot: a step of 1000 gives about 67 counts
// whatever tauMs is used here.
StepRecord decaying(int16_t step, double tauMs, std::optional<TuningSnapshot> tuning = std::nullopt)
{
    StepRecord r;
    r.stepSize = step;
    r.tuning = tuning;
    for (int i = 1; i <= 200; ++i) {
        r.timeMs.push_back(0.25 * i);
        r.error.push_back(
            static_cast<int16_t>(std::lround(step * std::exp(-0.25 * i / tauMs) * std::cos(0.25 * i / tauMs))));
    }
    return r;
}

// Columns are found by title, so the tests do not depend on their order. A missing title is
// reported with ADD_FAILURE, which may be used in a function that returns a value, where an ASSERT
// could not. The caller then goes on with an empty text.
QString cell(QTableWidget* table, int row, const char* title)
{
    for (int c = 0; c < table->columnCount(); ++c)
        if (table->horizontalHeaderItem(c)->text() == title) return table->item(row, c)->text();
    ADD_FAILURE() << "no column " << title;
    return {};
}

// A file that cannot be opened reads as empty, so a check that it contains something fails rather
// than crashes.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The window on a session over a fake link, run as a user runs it.
class StepWindowWorkbench : public ::testing::Test {
protected:
    // The window is already built when this body runs, so the session opens and learns its axis
    // and drive under an existing window.
    StepWindowWorkbench()
    {
        session.open();
        session.context().CurrentAxis = 4;
        session.context().DriveModel = 6304;
        link.registers[RegModel] = 6304; // the same drive at the run's end
    }
    template <typename T>
    T* child(const char* name)
    {
        return test::namedChild<T>(&window, name);
    }
    // The click starts the run, and the wait keeps handling events until the session's lease is
    // given back, which marks the end of the run. A failed ASSERT leaves this helper but not the
    // test that called it.
    void run(const QString& count)
    {
        child<QLineEdit>("EditFiledtNumberOfSamples")->setText(count);
        QTest::mouseClick(child<QPushButton>("btRunStep"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !session.leased(); }, 60000));
    }
    const std::vector<ShownRun>& runs() const { return window.workbench()->runs().runs(); }

    // The order of these members matters: the session holds the link and the window holds the
    // session, so each is built after, and destroyed before, the one it uses.
    FakeLink link;
    Session session{link};
    fmStepResponse window{session};
};

TEST_F(StepWindowWorkbench, EachRunArrivesAsARecordWithTheGainsInForce)
{
    // These two come from the session and not from the tuning source, whose snapshot has zeros in
    // their places. The record must carry both parts merged: gains from the source, 5000 and 4
    // from here.
    session.context().LoopPeriodTicks = 5000;
    session.context().InterpolPoints = 4;
    TuningSnapshot tuning{7, 100, 0, 0, 3, 5, 2, 0, 0, TripSetting{true, 1000}}; // the editors know no loop timing
    // The lambda refers to the local snapshot, so changing kd between the runs reaches the second
    // record. The first must keep its own copy with kd 0.
    window.setTuningSource([&] { return tuning; });
    window.show();
    EXPECT_EQ(child<QWidget>("StepWindowControls")->minimumSize(), child<QWidget>("StepWindowControls")->maximumSize());
    auto* workbench = child<StepWorkbench>("StepWorkbench");
    EXPECT_LT(child<QWidget>("Pic1")->geometry().right(), workbench->geometry().left());

    // The script is repeated when it runs out, so ten samples are these five values twice.
    link.script = {900, 400, -57, -20, 3};
    run("10");
    tuning.kd = 100;
    link.still = {400, 380, 350}; // still coming back from the first
    run("10");

    ASSERT_EQ(runs().size(), 2u);
    const StepRecord& first = runs()[0].record;
    EXPECT_EQ(first.axis, 4);
    EXPECT_EQ(first.driveModel, 6304);
    EXPECT_EQ(first.stepSize, 1000);
    EXPECT_EQ(runs()[1].record.stepSize, -1000); // auto reverse
    EXPECT_EQ(first.error, (std::vector<int16_t>{900, 400, -57, -20, 3, 900, 400, -57, -20, 3}));
    ASSERT_EQ(first.timeMs.size(), 10u);
    EXPECT_GE(first.timeMs.front(), 0);
    EXPECT_TRUE(std::is_sorted(first.timeMs.begin(), first.timeMs.end()));
    EXPECT_EQ(first.tuning, (TuningSnapshot{7, 100, 0, 0, 3, 5, 2, 5000, 4, TripSetting{true, 1000}}));
    EXPECT_EQ(runs()[1].record.tuning->kd, 100);
    // The figure is a magnitude: the furthest sample beyond zero is -57, and 57 is kept.
    EXPECT_EQ(runs()[0].metrics.overshootCounts, 57);

    // Newest drawn last, each named by its gains and, as they step both ways, its step.
    StepPlot* plot = workbench->plot();
    ASSERT_EQ(plot->graphCount(), 2);
    EXPECT_EQ(plot->graph(0)->name(), "#1  +1000 steps  Kp 100  Ki 0  Kd 0  Kdi 3");
    EXPECT_EQ(plot->graph(1)->name(), "#2  -1000 steps  Kp 100  Ki 0  Kd 100  Kdi 3");
    EXPECT_NE(plot->graph(0)->pen().color(), plot->graph(1)->pen().color());
    // The legend stands below the curves, and the curves keep the plot's width.
    EXPECT_FALSE(plot->axisRect()->insetLayout()->elements(false).contains(plot->legend));
    // The 1 taken off allows the legend to begin right at the lower edge of the axes.
    EXPECT_GT(plot->legend->outerRect().top(), plot->axisRect()->outerRect().bottom() - 1);

    EXPECT_EQ(plot->xAxis->label(), "Time [ms]");
    auto* table = test::namedChild<QTableWidget>(workbench, "StepWorkbenchRuns");
    // The table lists the newest run first while runs() holds the oldest first, so row 0 here is
    // runs()[1].
    EXPECT_EQ(table->item(0, 0)->text(), "#2 !") << "the looks before its move read 400 to 350: not at rest";
    EXPECT_TRUE(cell(table, 0, "Warnings").contains("not at rest")) << cell(table, 0, "Warnings").toStdString();
    EXPECT_FALSE(cell(table, 1, "Warnings").contains("not at rest")) << "#1 stood still";
    EXPECT_EQ(cell(table, 1, "Gains"), "Kp 100  Ki 0  Kd 0  Kdi 3");
    EXPECT_EQ(cell(table, 1, "Step"), "+1000");
    EXPECT_EQ(cell(table, 0, "Step"), "-1000");
    // The loop period of 5000 ticks is shown as 1 ms, and 4 interpolation points make it 4 ms.
    EXPECT_EQ(cell(table, 0, "Loop"), "4 ms (1 ms x 4)");
    EXPECT_EQ(cell(table, 0, "Trip"), "on at 1000");
    EXPECT_EQ(cell(table, 0, "Source"), "") << "made here";

    // The picture's result lines are as ever.
    EXPECT_EQ(test::namedChild<QLineEdit>(&window, "EditFieldStepSize")->text(), "1000");
}

TEST_F(StepWindowWorkbench, WithoutATuningSourceTheGainsAreUnknown)
{
    run("1000");
    ASSERT_EQ(runs().size(), 1u);
    EXPECT_FALSE(runs()[0].record.tuning);
    // With a single run there is no other step to tell it from, so the name leaves the step out.
    EXPECT_EQ(window.workbench()->plot()->graph(0)->name(), "#1  gains unknown");
}

// A link that holds its 5th sample (its 12th read, after the run's seven
// checks) until the test lets it go.
class HeldLink : public FakeLink {
public:
    int32_t read(int32_t axis, int32_t reg) override
    {
        // The seven checks are three looks at error and position, then the peak current. Reads 8
        // to 12 are samples 1 to 5. Since any read on this link counts, adding a check before the
        // move would shift which sample is held.
        if (++count == 12) {
            reached = true;
            while (!released) QThread::yieldCurrentThread();
        }
        return FakeLink::read(axis, reg);
    }
    // The read waits on one thread while the test clicks and sets the flags on another, so the
    // shared values have to be atomic.
    std::atomic<int> count{0};
    std::atomic<bool> reached{false};
    std::atomic<bool> released{false};
};

TEST(StepWindowStopped, AStoppedRunKeepsTheSamplesTakenAsARecord)
{
    HeldLink link;
    link.script = {800, 300, -40, -10};
    Session session{link};
    session.open();
    session.context().DriveModel = 6304;
    link.registers[RegModel] = 6304;
    fmStepResponse window{session};
    QTest::mouseClick(test::namedChild<QPushButton>(&window, "btRunStep"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.reached.load(); }, 60000));
    QTest::mouseClick(test::namedChild<QPushButton>(&window, "btStopSampling"), Qt::LeftButton);
    // The link is released after the click on stop, so the request is already there when the held
    // read returns. That read still counts as sample 5, and the run takes no sixth.
    link.released = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.leased(); }, 60000));

    ASSERT_EQ(window.workbench()->runs().runs().size(), 1u);
    const StepRecord& record = window.workbench()->runs().runs()[0].record;
    // The fifth value is 800 because the script of four starts again.
    EXPECT_EQ(record.error, (std::vector<int16_t>{800, 300, -40, -10, 800}));
    ASSERT_EQ(record.timeMs.size(), 5u);
    EXPECT_TRUE(std::is_sorted(record.timeMs.begin(), record.timeMs.end()));
    // The sample the link held came late: a break in the line there.
    EXPECT_EQ(window.workbench()->plot()->graph(0)->dataCount(), 5 + int(stepSampleGaps(record).size()));
}

class Workbench : public ::testing::Test {
protected:
    // The setup is done here and not in a constructor because ASSERT_TRUE returns from its
    // function, which a constructor does not allow.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        bench.resize(700, 650);
        // Run #1 is the slow one with kd 0 and run #2 the fast one with kd 100. Both step by 1000,
        // so their counts can be compared directly.
        bench.addRun(decaying(1000, 5, TuningSnapshot{{}, 100, 0, 0, 3, 5, 2, 5000, 4, {}}));
        bench.addRun(decaying(1000, 2, TuningSnapshot{{}, 100, 0, 100, 3, 5, 2, 5000, 4, {}}));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTableWidget* table() { return test::namedChild<QTableWidget>(&bench, "StepWorkbenchRuns"); }

    QTemporaryDir dir;
    StepWorkbench bench;
};

TEST_F(Workbench, TableComparesWithTheBaselineAndTheBandCanBeSet)
{
    const QString plain = cell(table(), 0, "Overshoot");
    EXPECT_FALSE(plain.contains("("));
    // The baseline is given by the run's number as the table shows it, not by its index: 1 means
    // runs()[0], which sits in the lower row.
    bench.setBaseline(1);
    EXPECT_EQ(table()->item(1, 0)->text(), "#1 baseline");
    const double change =
        bench.runs().runs()[1].metrics.overshootCounts - bench.runs().runs()[0].metrics.overshootCounts;
    // A negative change brings its own sign, so only the plus has to be added. Both runs overshoot
    // by 67 counts here, and a change of 0 is written as (+0).
    EXPECT_EQ(cell(table(), 0, "Overshoot"), plain + QString(" (%1%2)").arg(change >= 0 ? "+" : "").arg(change));
    EXPECT_FALSE(cell(table(), 1, "Overshoot").contains("("));

    const QString settled = cell(table(), 0, "Settling ms");
    // Of a step of 1000, 0.1 % is a band of 1 count and 2 % one of 20, so the narrow band is
    // reached later or not at all. Going back to 2 must give the first text again, which also pins
    // 2 % as the band the bench starts with.
    bench.setSettlingBandPercent(0.1);
    EXPECT_NE(cell(table(), 0, "Settling ms"), settled);
    bench.setSettlingBandPercent(2);
    EXPECT_EQ(cell(table(), 0, "Settling ms"), settled);
}

// Steps of 1000, 200 and 50 with the same gains: each named by its step, and
// compared with a baseline of another size in % of each one's step, since
// their counts are not alike.
TEST_F(Workbench, RunsOfOtherSizesAreNamedByTheirStepAndComparedInPercentOfIt)
{
    const TuningSnapshot gains{{}, 100, 0, 0, 3, 5, 2, 5000, 4, {}};
    bench.addRun(decaying(200, 5, gains));
    bench.addRun(decaying(50, 5, gains));
    StepPlot* plot = bench.plot();
    ASSERT_EQ(plot->graphCount(), 4);
    EXPECT_EQ(plot->graph(0)->name(), "#1  +1000 steps  Kp 100  Ki 0  Kd 0  Kdi 3");
    EXPECT_EQ(plot->graph(2)->name(), "#3  +200 steps  Kp 100  Ki 0  Kd 0  Kdi 3");
    EXPECT_EQ(plot->graph(3)->name(), "#4  +50 steps  Kp 100  Ki 0  Kd 0  Kdi 3");

    bench.setBaseline(1); // +1000; rows newest first: #4, #3, #2, #1
    const StepMetrics& base = bench.runs().runs()[0].metrics;
    for (const int row : {0, 1}) {
        // Row 0 is run #4 at index 3 and row 1 is run #3 at index 2.
        const StepMetrics& m = bench.runs().runs()[size_t(3 - row)].metrics;
        SCOPED_TRACE(m.stepSize);
        // The run of 200 overshoots by 13 counts, 6.5 % of its step, against 6.7 % for the
        // baseline, so its cell reads "13 (-0.2 % of step)". Compared in counts it would look 54
        // better.
        const double percent = 100.0 * m.overshootCounts / m.stepSize - 100.0 * base.overshootCounts / 1000;
        EXPECT_EQ(cell(table(), row, "Overshoot"),
                  QString("%1 (%2 % of step)").arg(m.overshootCounts).arg(QString::asprintf("%+.1f", percent)));
        EXPECT_FALSE(cell(table(), row, "Settling ms").contains("% of step")) << "times compare as they are";
    }
    EXPECT_FALSE(cell(table(), 2, "Overshoot").contains("% of step")) << "the same size compares in counts";
    EXPECT_TRUE(cell(table(), 2, "Overshoot").contains("("));
}

// A run with reads that came late: the row's mark and warnings column, the
// plot's line broken at each gap and the gap shaded.
TEST_F(Workbench, ARunsWarningsShowInItsRowAndItsGapsOnThePlot)
{
    StepRecord late = decaying(1000, 3);
    // Moving all later samples along leaves one long interval of 12.25 ms here and one of 5.25 ms
    // below, with the rest still 0.25 ms apart. Both exceed the 0.75 ms limit that the tooltip
    // names.
    for (size_t i = 60; i < late.timeMs.size(); ++i) late.timeMs[i] += 12.0;
    for (size_t i = 150; i < late.timeMs.size(); ++i) late.timeMs[i] += 5.0;
    // The end readings passed in raise no warning of their own, so the gaps are the one entry
    // expected in the cell.
    late.warnings = stepRunWarnings(late, {}, {6301, MoveRoomBit, FaultFlagsMask, 0, 5});
    late.driveModel = 6301;
    bench.addRun(late);
    EXPECT_EQ(table()->item(0, 0)->text(), "#3 !");
    EXPECT_EQ(cell(table(), 0, "Warnings"), "sampling gaps");
    EXPECT_EQ(cell(table(), 1, "Warnings"), "");
    EXPECT_TRUE(table()->item(0, int(warningsColumn()))->toolTip().contains("2 over 0.75 ms"));

    StepPlot* plot = bench.plot();
    QCPGraph* graph = plot->graph(plot->graphCount() - 1);
    int breaks = 0;
    // A NaN value makes QCustomPlot interrupt the line, so counting them counts the breaks.
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it) breaks += std::isnan(it->value);
    EXPECT_EQ(breaks, 2) << "no line across a gap";
    int shades = 0;
    for (int i = 0; i < plot->itemCount(); ++i) shades += qobject_cast<QCPItemRect*>(plot->item(i)) != nullptr;
    EXPECT_EQ(shades, 2);

    StepRecord lost = decaying(1000, 3);
    // The samples themselves are a normal decay, so the double mark and the missing figures below
    // come from this warning alone.
    lost.warnings.add(WarningKind::DriveLost, 20.0, "80 reads of -1", 40.0);
    bench.addRun(lost);
    EXPECT_EQ(table()->item(0, 0)->text(), "#4 !!");
    EXPECT_EQ(cell(table(), 0, "Settling ms"), "n/a");
    EXPECT_EQ(cell(table(), 0, "Overshoot"), "n/a");
}

TEST_F(Workbench, CursorsReadTimesErrorsAndDifferencesOfTheNewestRun)
{
    bench.plot()->setCursorTime(StepPlot::A, 1.0);
    bench.plot()->setCursorTime(StepPlot::B, 1.125);
    const StepRecord& newest = bench.runs().runs().back().record;
    // Samples start at 0.25 ms, so index 3 is the one at 1.0 ms. Cursor B at 1.125 ms lies midway
    // between indexes 3 and 4, where a straight line between them gives their mean.
    const double ea = newest.error[3], eb = (newest.error[3] + newest.error[4]) / 2.0;
    const QString text = test::namedChild<QLabel>(&bench, "StepWorkbenchCursors")->text();
    EXPECT_EQ(text, QString("run #2: A 1.000 ms, error %1   B 1.125 ms, error %2   B-A 0.125 ms, error %3")
                        .arg(ea, 0, 'f', 1)
                        .arg(eb, 0, 'f', 1)
                        .arg(eb - ea, 0, 'f', 1));

    // A click on the plot places cursor A there.
    bench.show();
    // The plot needs its real size before a time can be turned into a pixel.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bench));
    StepPlot* plot = bench.plot();
    const QPoint at(int(plot->xAxis->coordToPixel(20.0)), plot->axisRect()->center().y());
    QTest::mouseClick(plot, Qt::LeftButton, {}, at);
    // The click lands on a whole pixel, so the time read back may differ a little from 20 ms.
    EXPECT_NEAR(*plot->cursorTime(StepPlot::A), 20.0, 0.2);
}

TEST_F(Workbench, WheelZoomsBothAxesAboutThePointer)
{
    bench.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bench));
    StepPlot* plot = bench.plot();
    const QCPRange x = plot->xAxis->range(), y = plot->yAxis->range();
    const QPointF at = plot->axisRect()->center();
    // 120 is one notch of an ordinary wheel in Qt's units. The event is sent directly to the plot,
    // so it has been handled when the ranges are read again.
    QWheelEvent wheel(at, plot->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(plot, &wheel);
    EXPECT_LT(plot->xAxis->range().size(), x.size());
    EXPECT_LT(plot->yAxis->range().size(), y.size());
}

// A run as the bench gives it: the step's own size first, gone within a few
// ms, then a long tail about zero.
StepRecord benchLike(int16_t step, double sampleMs, int count)
{
    StepRecord r;
    r.stepSize = step;
    for (int i = 1; i <= count; ++i) {
        r.timeMs.push_back(sampleMs * i);
        r.error.push_back(
            static_cast<int16_t>(std::lround(step * std::exp(-sampleMs * i / 3.0) * std::cos(sampleMs * i / 3.0))));
    }
    return r;
}

// The time axis must reach from 0 or earlier to the last sample, and the error axis must hold both
// extremes. The record must have at least one sample, as the extremes and the last time are read
// without a check.
bool showsWhole(StepPlot* plot, const StepRecord& r)
{
    const auto [low, high] = std::minmax_element(r.error.begin(), r.error.end());
    return plot->yAxis->range().contains(*low) && plot->yAxis->range().contains(*high) &&
           plot->xAxis->range().lower <= 0 && plot->xAxis->range().contains(r.timeMs.back());
}

TEST(WorkbenchView, EveryRunIsWholeByDefaultAndFitBringsItBackAfterZoomAndPan)
{
    StepWorkbench bench;
    bench.resize(700, 650);
    bench.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bench));
    StepPlot* plot = bench.plot();
    plot->replot(); // lays the plot out
    EXPECT_GT(plot->axisRect()->width(), 0.8 * plot->width()) << "an empty legend does not hold the axes";
    // The runs differ in both directions: 2250 ms long, reversed, the largest step with the
    // largest count (about 8700 ms), and a single sample. Adding each one must widen the view
    // without losing the earlier ones.
    const std::vector<StepRecord> runs{benchLike(1000, 2.25, 1000), benchLike(-1000, 0.29, 1000),
                                       benchLike(-16383, 0.29, 30001), benchLike(300, 0.29, 1)};
    for (const StepRecord& r : runs) {
        bench.addRun(r);
        for (const StepRecord& shown : runs) {
            EXPECT_TRUE(showsWhole(plot, shown)) << "run of " << shown.stepSize << " once " << r.stepSize << " came";
            // Runs after this one have not been added yet. The comparison is by address, so both
            // loops must refer to the same vector.
            if (&shown == &r) break;
        }
    }

    const QPointF at = plot->axisRect()->center();
    QWheelEvent wheel(at, plot->mapToGlobal(at), {}, QPoint(0, 480), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QCoreApplication::sendEvent(plot, &wheel);
    plot->xAxis->moveRange(5000);
    // The zoom and the shift must really have hidden something, or the fit below would prove
    // nothing.
    ASSERT_FALSE(showsWhole(plot, runs[2]));
    const QCPRange zoomed = plot->yAxis->range();
    bench.setBaseline(2); // a table change keeps the view
    EXPECT_EQ(plot->yAxis->range(), zoomed);

    QTest::mouseClick(test::namedChild<QPushButton>(&bench, "btFitPlot"), Qt::LeftButton);
    for (const StepRecord& r : runs) EXPECT_TRUE(showsWhole(plot, r)) << r.stepSize;
}

TEST_F(Workbench, RunsGoToCsvOneFileOrAFileEachAndComeBack)
{
    ASSERT_TRUE(bench.exportCsv(path("both.csv"), false));
    const QByteArray both = contents(path("both.csv"));
    // The space after the number keeps run=2 from matching run=20.
    EXPECT_TRUE(both.contains("# run=2 "));
    ASSERT_TRUE(bench.exportCsv(path("each.csv"), true));
    EXPECT_TRUE(contents(path("each-run1.csv")).contains("kd=0 "));
    EXPECT_TRUE(contents(path("each-run2.csv")).contains("kd=100 "));
    EXPECT_TRUE(contents(path("each-run2.csv")).contains("\n# run=2 ")) << "numbered as the table numbers it";
    EXPECT_FALSE(contents(path("each-run2.csv")).contains("# run=1 "));

    // A selected row limits the export to its run. The exports above had no selection and wrote
    // both runs.
    table()->selectRow(1); // run #1 only
    ASSERT_TRUE(bench.exportCsv(path("first.csv"), false));
    EXPECT_FALSE(contents(path("first.csv")).contains("# run=2 "));

    // Row 1 is still selected, yet the set is saved whole: two runs come back.
    ASSERT_TRUE(bench.saveRunSet(path("set.csv")));
    StepWorkbench other;
    ASSERT_TRUE(other.openRunSet(path("set.csv")));
    EXPECT_EQ(other.message(), "Opened 2 run(s) from " + path("set.csv"));
    ASSERT_EQ(other.runs().runs().size(), 2u);
    EXPECT_EQ(other.runs().runs()[1].record.tuning, bench.runs().runs()[1].record.tuning);
    EXPECT_EQ(other.runs().runs()[1].record.error, bench.runs().runs()[1].record.error);
    auto* opened = test::namedChild<QTableWidget>(&other, "StepWorkbenchRuns");
    // The source is the bare file name with the number the run had in that file.
    EXPECT_EQ(cell(opened, 0, "Source"), "set.csv #2");
    EXPECT_EQ(cell(opened, 1, "Source"), "set.csv #1");
    EXPECT_EQ(cell(opened, 0, "Trip"), "unknown") << "saved without a trip setting";
}

TEST_F(Workbench, PlotGoesToPngAndPdf)
{
    ASSERT_TRUE(bench.savePlot(path("plot.png")));
    const QImage image(path("plot.png"));
    // The image is written at the plot's size on screen, without scaling.
    EXPECT_EQ(image.size(), bench.plot()->size());
    ASSERT_TRUE(bench.savePlot(path("plot.pdf")));
    EXPECT_TRUE(contents(path("plot.pdf")).startsWith("%PDF"));
}

TEST_F(Workbench, AFileThatCannotBeWrittenOrReadChangesNothingAndSaysWhy)
{
    const QString missingDir = path("no/such/dir/runs.csv");
    // This file stands for one the user already has; the last attempt below aims at it.
    QFile existing(path("keep.csv"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();

    // Four attempts name a directory that does not exist. The fifth names an existing file whose
    // ending is neither png nor pdf, and must be turned down before the file is touched.
    for (const auto& attempt : std::vector<std::function<bool()>>{
             [&] { return bench.exportCsv(missingDir, false); }, [&] { return bench.exportCsv(missingDir, true); },
             [&] { return bench.saveRunSet(missingDir); }, [&] { return bench.savePlot(path("no/such/dir/plot.png")); },
             [&] { return bench.savePlot(path("keep.csv")); }}) {
        EXPECT_FALSE(attempt());
        EXPECT_TRUE(bench.message().startsWith("Could not write")) << bench.message().toStdString();
    }
    EXPECT_EQ(contents(path("keep.csv")), "mine");
    // A failed write must not leave newly made directories behind.
    EXPECT_FALSE(QDir(path("no")).exists());

    const auto before = bench.runs().runs().size();
    EXPECT_FALSE(bench.openRunSet(path("keep.csv")));
    EXPECT_EQ(bench.message(), "Could not read " + path("keep.csv") +
                                   ": line 1: not a Zephan step response file (its first line must be "
                                   "\"# Zephan step response runs, format 1\")");
    EXPECT_FALSE(bench.openRunSet(path("absent.csv")));
    EXPECT_TRUE(bench.message().startsWith("Could not open " + path("absent.csv")));
    // Both failed openings must leave the runs already on the bench, and their graphs, as they
    // were.
    EXPECT_EQ(bench.runs().runs().size(), before);
    EXPECT_EQ(bench.plot()->graphCount(), int(before));
}

TEST_F(Workbench, EachRunFileSitsBesideTheChosenName)
{
    // The number goes before the ending, and at the end of a name that has none.
    EXPECT_EQ(eachRunFileName("/tmp/a/runs.csv", 3), "/tmp/a/runs-run3.csv");
    EXPECT_EQ(eachRunFileName("/tmp/a/runs", 12), "/tmp/a/runs-run12.csv");
}

} // namespace
