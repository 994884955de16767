// The frequency response window over the real link library and the virtual
// bench: a sweep started from the window shows its progress point by point
// and fills the read-outs; Cancel runs the stop steps and puts the loop
// back; a start that is refused says why and writes nothing. Few sweeps:
// each streams for seconds.
#include "BenchAxis.h"
#include "drive/DriveRegisterMap.h"
#include "freqrun/FrequencyResponseWindow.h"
#include "freqrun/SweepRunColumns.h"
#include "freqrun/SweepWorkbench.h"
#include "session/Session.h"
#include "support/NamedChild.h"
#include "support/RealLinkOnBench.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace zephan;
using zephan::test::namedChild;
using zephan::test::TraceEntry;
using zephan::test::SweptAxis;

namespace {

constexpr int32_t FactoryMode = 26; // 1 ms servo loop, 4 points: 4 ms moves

// Finds the column by its header text, so the checks don't depend on the order of the columns. An
// unknown title is recorded as a failure and gives an empty string, so the test goes on. The row
// must exist and be filled: the caller asserts the row count first.
QString cell(QTableWidget* table, int row, std::string_view title)
{
    for (int c = 0; c < table->columnCount(); ++c)
        if (table->horizontalHeaderItem(c)->text().toStdString() == title) return table->item(row, c)->text();
    ADD_FAILURE() << "no column " << title;
    return {};
}

// The window on a session over the bench, the drive read as the poll and
// the reload would have read it.
struct BenchWindow {
    // The bench, the session and the window are already built when this body runs. With the poll
    // off nothing fills the session's context, so the body reads the mode and the model itself.
    // The lease is a local and ends with the constructor: if it were kept, the sweep would find
    // the link busy.
    explicit BenchWindow(const QString& benchOptions = {}) : bench(benchOptions)
    {
        session.open(Session::Poll::Off);
        session.setAxis(SweptAxis);
        Lease lease = session.acquire(QStringLiteral("test"), LeaseKind::Handler);
        EXPECT_TRUE(lease);
        // One register holds both the loop code and the interpolation code. Mode 26, for instance,
        // splits into a 1 ms servo loop and 4 points, which makes the 4 ms loop the window shows.
        const int32_t mode = lease.link().read(SweptAxis, RegMode);
        TuningContext& drive = session.context();
        // Must not be zero for a sweep to start: a model of 0 is refused as no drive on the axis.
        drive.DriveModel = lease.link().read(SweptAxis, RegModel);
        drive.LoopPeriodTicks = LoopPeriodTicks(loopCode(mode));
        drive.InterpolPoints = InterpolPoints(interpolCode(mode));
    }
    // Runs before the members are destroyed, so the session closes while the window and the
    // bench's link still exist.
    ~BenchWindow() { session.close(); }

    // Asks the drive itself rather than the context, which keeps what the constructor read. It
    // needs the link free, so call it only once the run has ended.
    int32_t modeNow()
    {
        Lease lease = session.acquire(QStringLiteral("test"), LeaseKind::Handler);
        return lease.link().read(SweptAxis, RegMode);
    }
    // Counts the writes to any register of any axis, from the given trace entry on. The start is
    // capped at the trace's size, so the iterator can't pass the end.
    size_t writesInTrace(size_t from = 0) const
    {
        const std::vector<TraceEntry> trace = bench.trace();
        return size_t(std::count_if(trace.begin() + std::ptrdiff_t(std::min(from, trace.size())), trace.end(),
                                    [](const TraceEntry& t) { return t.kind == 'W'; }));
    }
    QPushButton* start() { return namedChild<QPushButton>(&window, "btStartSweep"); }
    QLabel* statusLabel() { return namedChild<QLabel>(&window, "lblSweepStatus"); }
    QString status() { return statusLabel()->text(); }
    // Keeps the event loop turning while it waits, so that signals queued for the window are
    // delivered. Gives false if the run is still going after 120 s.
    bool waitForTheEnd()
    {
        return QTest::qWaitFor([&] { return !window.isRunning(); }, 120000);
    }

    // The order of these three matters: the session is built on the bench's link and the window on
    // the session, and they are destroyed the other way round.
    test::RealLinkOnBench bench;
    Session session{bench.link};
    FrequencyResponseWindow window{session};
};

// The test framework builds a new fixture for each test, so each starts with its own bench,
// session and window, and no runs in the table.
class WindowOnBench : public ::testing::Test, protected BenchWindow {};

TEST_F(WindowOnBench, ASweepShowsItsProgressByPointAndFillsTheReadOuts)
{
    EXPECT_EQ(namedChild<QLabel>(&window, "lblSweepAxis")->text(), QStringLiteral("Axis 4, drive 6301"));
    EXPECT_TRUE(
        namedChild<QLabel>(&window, "lblSweepEstimate")->text().startsWith(QStringLiteral("Estimated time: about 1")));
    // What the window shows as each point arrives, read right after it took it in.
    auto* run = window.findChild<FrequencyResponseRun*>();
    ASSERT_NE(run, nullptr);
    QStringList shown;
    std::vector<int> bar;
    // Slots are called in the order they were connected, so this one sees the labels already
    // updated only because the window made its own connection first. Passing the window as context
    // runs the lambda in the window's thread, where its widgets may be read.
    QObject::connect(run, &FrequencyResponseRun::pointMeasured, &window, [&] {
        shown << namedChild<QLabel>(&window, "lblSweepProgress")->text();
        bar.push_back(namedChild<QProgressBar>(&window, "barSweepProgress")->value());
    });
    std::vector<FrequencyResponse> chosen;
    QObject::connect(&window, &FrequencyResponseWindow::responseChosen,
                     [&](const FrequencyResponse& r) { chosen.push_back(r); });

    QTest::mouseClick(start(), Qt::LeftButton);
    EXPECT_TRUE(window.isRunning());
    EXPECT_FALSE(start()->isEnabled());
    EXPECT_TRUE(namedChild<QPushButton>(&window, "btCancelSweep")->isEnabled());
    ASSERT_TRUE(waitForTheEnd());

    ASSERT_TRUE(status().startsWith(QStringLiteral("Completed: 15 points"))) << status().toStdString();
    ASSERT_EQ(shown.size(), 15);
    // The label counts from 1 and the bar holds the number of points done: at k = 0 they read
    // "point 1 of 15, " and 1.
    for (int k = 0; k < shown.size(); ++k) {
        EXPECT_TRUE(shown[k].startsWith(QStringLiteral("point %1 of 15, ").arg(k + 1))) << shown[k].toStdString();
        EXPECT_TRUE(shown[k].contains(QStringLiteral(" s of about "))) << shown[k].toStdString();
        EXPECT_EQ(bar[size_t(k)], k + 1);
    }
    EXPECT_TRUE(namedChild<QLabel>(&window, "lblSweepLoopNote")->text().isEmpty()) << "the drive's own loop served";
    EXPECT_TRUE(start()->isEnabled());

    // The read-outs of the run, as its figures give them.
    auto* table = namedChild<QTableWidget>(&window, "SweepRuns");
    ASSERT_EQ(table->rowCount(), 1);
    const ShownSweep& shownRun = window.workbench()->runs().runs().front();
    // The figures are optional; those dereferenced below must be there.
    ASSERT_TRUE(shownRun.figures.bandwidthHz && shownRun.figures.crossoverHz && shownRun.figures.phaseMarginDeg &&
                shownRun.figures.peakSensitivity);
    // The cells are compared with the run's own figures, rounded to one decimal. That checks the
    // display only; the bandwidth itself is held against the bench further down.
    EXPECT_EQ(cell(table, 0, "Bandwidth -3 dB of T"),
              QStringLiteral("%1 Hz").arg(*shownRun.figures.bandwidthHz, 0, 'f', 1));
    EXPECT_EQ(cell(table, 0, "Phase margin"),
              QStringLiteral("%1 deg").arg(*shownRun.figures.phaseMarginDeg, 0, 'f', 1));
    EXPECT_TRUE(cell(table, 0, "Peak |S|").contains(QStringLiteral(" dB at ")));
    EXPECT_EQ(cell(table, 0, "Gains"), QStringLiteral("Kp 100  Ki 0  Kd 0  Kdi 3"));
    EXPECT_EQ(cell(table, 0, "Loop"), QStringLiteral("4 ms (1 ms x 4)"));
    EXPECT_EQ(cell(table, 0, "Outcome"), QStringLiteral("completed"));
    // The bench's loop: a bandwidth near 28 Hz.
    EXPECT_NEAR(*shownRun.figures.bandwidthHz, 27.7, 3.0);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen.front(), shownRun.record.response);
    EXPECT_EQ(modeNow(), FactoryMode);
}

TEST_F(WindowOnBench, CancelRunsTheStopStepsAndPutsTheLoopBack)
{
    auto* loop = namedChild<QComboBox>(&window, "comboSweepLoop");
    // 2 ms differs from the drive's own 4 ms, so the sweep has to change the mode and later put it
    // back.
    loop->setCurrentIndex(loop->findText(QStringLiteral("2 ms")));
    auto* note = namedChild<QLabel>(&window, "lblSweepLoopNote");
    QTest::mouseClick(start(), Qt::LeftButton);
    // Cancelled once the window has said that the loop was changed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !note->text().isEmpty(); }, 10000));
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("The sweep runs at an effective loop of 2 ms")))
        << note->text().toStdString();
    QTest::mouseClick(namedChild<QPushButton>(&window, "btCancelSweep"), Qt::LeftButton);
    // Read straight after the click, before the event loop turns again: the window must say at
    // once that it is stopping, though the run ends later.
    EXPECT_TRUE(status().startsWith(QStringLiteral("Stopping"))) << status().toStdString();
    ASSERT_TRUE(waitForTheEnd());

    EXPECT_TRUE(status().startsWith(QStringLiteral("Stopped after "))) << status().toStdString();
    EXPECT_TRUE(note->text().endsWith(QStringLiteral("the drive's 4 ms (4 points) was put back.")))
        << note->text().toStdString();
    EXPECT_EQ(modeNow(), FactoryMode);
    // The final mode alone would look the same had the loop never been changed; two writes show
    // the change and the return.
    const std::vector<TraceEntry> trace = bench.trace();
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [](const TraceEntry& t) { return t.kind == 'W' && t.reg == RegMode; }),
              2)
        << "to the sweep's interpolation and back";
    // Holds for an empty list too: a cancelled sweep may leave no run, but not a completed one.
    for (const ShownSweep& r : window.workbench()->runs().runs()) EXPECT_FALSE(r.record.response.completed());
}

TEST_F(WindowOnBench, ARefusedStartSaysWhyAndWritesNothing)
{
    // The cases run in order on one window and what they arrange adds up. The range is still 50 to
    // 20 Hz when the last case runs, so its expected status also requires the missing drive to be
    // reported ahead of the range.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString status; // how it begins
    };
    std::optional<Lease> held;
    const Case cases[] = {
        {"another client holds the link",
         [&] { held.emplace(session.acquire(QStringLiteral("parameter copy"), LeaseKind::Handler)); },
         QStringLiteral("The link is busy (parameter copy): no sweep was run.")},
        {"the range upside down",
         [&] {
             namedChild<QDoubleSpinBox>(&window, "editFromHz")->setValue(50.0);
             namedChild<QDoubleSpinBox>(&window, "editToHz")->setValue(20.0);
         },
         QStringLiteral("No sweep was run: the range must run from a positive frequency up to a higher one")},
        {"no drive found by the poll", [&] { session.context().DriveModel = 0; }, QStringLiteral("No drive on axis 4")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken before the case is arranged, so that only the entries from here on are counted.
        const size_t before = bench.trace().size();
        c.arrange();
        QTest::mouseClick(start(), Qt::LeftButton);
        EXPECT_FALSE(window.isRunning());
        EXPECT_TRUE(status().startsWith(c.status)) << status().toStdString();
        EXPECT_EQ(statusLabel()->styleSheet(), QStringLiteral("color: #b00000;"));
        // Frees the link for the next case; does nothing where no lease was taken.
        held.reset();
        EXPECT_EQ(writesInTrace(before), 0u);
    }
    EXPECT_EQ(namedChild<QTableWidget>(&window, "SweepRuns")->rowCount(), 0);
}

// A drive lost during the sweep: the window says so in red, the run is
// shown as incomplete, and the loop is put back once the drive answers.
TEST(WindowOnBenchLosingTheDrive, SaysWhyTheSweepDidNotComplete)
{
    // Built by hand, as the fixture has no way to pass options to its bench.
    BenchWindow w(QStringLiteral("unplug4=2500ms:200ms"));
    auto* loop = namedChild<QComboBox>(&w.window, "comboSweepLoop");
    loop->setCurrentIndex(loop->findText(QStringLiteral("2 ms")));
    QTest::mouseClick(w.start(), Qt::LeftButton);
    ASSERT_TRUE(w.waitForTheEnd());
    EXPECT_TRUE(w.status().startsWith(QStringLiteral("The sweep did not complete: ")) &&
                w.status().contains(QStringLiteral("does not answer")))
        << w.status().toStdString();
    EXPECT_EQ(w.statusLabel()->styleSheet(), QStringLiteral("color: #b00000;"));
    EXPECT_EQ(w.modeNow(), FactoryMode);
    for (const ShownSweep& r : w.window.workbench()->runs().runs()) EXPECT_FALSE(r.record.response.completed());
}

} // namespace
