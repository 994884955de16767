// Faults injected on the virtual bench while the program works: the drive
// unplugged in the middle of a poll, of a step run and of a profile run,
// garbled answers for a while, the drive resetting itself while a step is
// read and while moves stream, and a port that does not open. Each time the program goes on, writes only
// what the user's action asked for, and the panel finds the drive again by
// itself once it answers. Faults are placed by frame counts, so where they
// land does not depend on the machine's speed.
#include "PanelOnBench.h"

#include "panel/StatusTexts.h"
#include "support/StderrCapture.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <numeric>

namespace zephan::test {
namespace {

const int32_t FactoryKp = FactoryDefaults[0].value;

bool isFault(const TraceEntry& t, const char* what) { return t.kind == 'F' && t.what == what; }

// The writes of the trace as (register, value).
std::vector<std::pair<int32_t, int64_t>> writesIn(const std::vector<TraceEntry>& trace)
{
    std::vector<std::pair<int32_t, int64_t>> writes;
    for (const TraceEntry& t : trace)
        if (t.kind == 'W') writes.push_back({t.reg, t.value});
    return writes;
}

// After `from`, the drive is identified afresh: its model read back, then the
// reload's first read (the revision).
void expectReloadAfter(const std::vector<TraceEntry>& trace, size_t from)
{
    const size_t model = findInTrace(
        trace, [](const TraceEntry& t) { return t.kind == 'R' && t.value == 6301; }, from);
    ASSERT_LT(model + 1, trace.size()) << "no answer after line " << from;
    EXPECT_EQ(trace[model].reg, RegModel);
    EXPECT_EQ(trace[model + 1].reg, RegRevision);
}

// The end of a run's own reads after `from`: its last check of the drive (the current limit).
size_t afterTheRunsChecks(const std::vector<TraceEntry>& trace, size_t from)
{
    return findInTrace(
        trace, [](const TraceEntry& t) { return t.kind == 'R' && t.reg == RegILim; }, from);
}

void expectPanelShowsTheDrive(const PanelOnBench& bench)
{
    EXPECT_FALSE(bench.context.ReloadPending);
    EXPECT_TRUE(bench.driveShown());
    EXPECT_EQ(bench.caption(), "D6301 rev: 3");
    EXPECT_EQ(bench.kpText(), QString::number(FactoryKp));
}

TEST(FaultsOnBench, DriveUnpluggedInTheMiddleOfAPollIsFoundAgain)
{
    // The first tick identifies and reloads (23 frames); the second reads the
    // model and four more registers before the drive goes, for 10 frames.
    PanelOnBench bench("unplug4=28f:10f");
    bench.window->poll();
    expectPanelShowsTheDrive(bench);
    bench.window->poll();
    bench.window->poll();
    EXPECT_FALSE(bench.driveShown());
    EXPECT_EQ(bench.statusLine(), DriveNotFoundText);
    EXPECT_TRUE(bench.context.ReloadPending);

    ASSERT_TRUE(bench.pollUntil([&] { return !bench.context.ReloadPending; }, 50));
    expectPanelShowsTheDrive(bench);

    const auto trace = bench.finish();
    const size_t out = findInTrace(trace, [](const TraceEntry& t) { return isFault(t, "unplugged"); });
    ASSERT_EQ(out, 28u) << "unplugged after the 28th frame";
    EXPECT_EQ(trace[out - 5].reg, RegModel) << "the second tick began five frames before";
    EXPECT_NE(trace[out + 1].reg, RegModel) << "the tick was cut in the middle";
    const size_t back = findInTrace(trace, [](const TraceEntry& t) { return isFault(t, "plugged-in"); });
    ASSERT_LT(back, trace.size());
    expectReloadAfter(trace, back);
    EXPECT_TRUE(writesIn(trace).empty()) << "the poll and the reload only read";
}

// A step of 1000 counts read 1000 times, from the step window after one
// poll (23 frames; the run's checks are frames 24 and 25, its move frame 26).
// Returns what the window said when the run ended, its poll stopped.
QString runStepInWindow(PanelOnBench& bench)
{
    bench.window->poll();
    bench.child<QPushButton>("btStepResp")->click();
    bench.child<QLineEdit>("EditFiledtNumberOfSamples")->setText("1000");
    bench.child<QLineEdit>("EditFieldStepSize")->setText("1000");
    bench.child<QPushButton>("btRunStep")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bench.session.leased(); }, 60000)) << "the run did not end";
    EXPECT_TRUE(bench.session.polling()) << "the run gave the poll back";
    bench.session.pollTimer().stop();
    const QWidget* stepWindow = bench.child<QLineEdit>("EditFieldStepSize")->window();
    return namedChild<QLabel>(stepWindow, "lblRunStatus")->text();
}

TEST(FaultsOnBench, DriveUnpluggedDuringAStepRun)
{
    PanelOnBench bench("unplug4=100f:1000f");
    const QString said = runStepInWindow(bench);
    // The window says so, and plans no return move from a run that did not happen.
    EXPECT_TRUE(said.contains("drive lost at")) << said.toStdString();
    EXPECT_EQ(bench.child<QLineEdit>("EditFieldStepSize")->text(), "1000") << "auto reverse held";

    bench.window->poll();
    EXPECT_EQ(bench.statusLine(), DriveNotFoundText);
    ASSERT_TRUE(bench.pollUntil([&] { return !bench.context.ReloadPending; }, 200));
    expectPanelShowsTheDrive(bench);

    const auto trace = bench.finish();
    const size_t move = findInTrace(trace, [](const TraceEntry& t) { return t.kind == 'W'; });
    const size_t out = findInTrace(trace, [](const TraceEntry& t) { return isFault(t, "unplugged"); });
    ASSERT_LT(move, out);
    EXPECT_LT(out, move + 1000) << "unplugged while the run read the error";
    for (size_t i = move + 1; i <= move + 1001; ++i)
        if (i != out) {
            ASSERT_EQ(trace[i].reg, RegFollowingError) << "line " << i;
        }
    EXPECT_EQ(writesIn(trace), (std::vector<std::pair<int32_t, int64_t>>{{RegMove, 1000}}));
    expectReloadAfter(trace, findInTrace(trace, [](const TraceEntry& t) { return isFault(t, "plugged-in"); }));
}

// A drive that restarts while the step is read answers again at once, but
// from its EEPROM and with the position counter cleared: the run's figures
// are void, so the window keeps the step as it was.
TEST(FaultsOnBench, DriveResetDuringAStepRunIsNotReversed)
{
    PanelOnBench bench("reset4=100f");
    const QString said = runStepInWindow(bench);
    EXPECT_TRUE(said.contains("drive reset itself at")) << said.toStdString();
    EXPECT_TRUE(said.contains("The step was not reversed")) << said.toStdString();
    EXPECT_EQ(bench.child<QLineEdit>("EditFieldStepSize")->text(), "1000") << "auto reverse held";

    const auto trace = bench.finish();
    const size_t move = findInTrace(trace, [](const TraceEntry& t) { return t.kind == 'W'; });
    const size_t reset = findInTrace(trace, [](const TraceEntry& t) { return isFault(t, "reset"); });
    ASSERT_LT(move, reset);
    EXPECT_LT(reset, move + 1000) << "reset while the run read the error";
    EXPECT_EQ(writesIn(trace), (std::vector<std::pair<int32_t, int64_t>>{{RegMove, 1000}}));
}

// Runs a rectangular profile of 300 effective loops of 10 steps on axis 4
// and waits, in the event loop, until the run ended and the panel reloaded.
void runProfileToItsEnd(PanelOnBench& bench)
{
    bench.child<QPushButton>("btTestProfile")->click();
    bench.child<QLineEdit>("EditFieldNumberOfCycles")->setText("300");
    bench.child<QLineEdit>("EditFieldFractionPerLoop")->setText("10");
    bench.child<QPushButton>("btRectangular")->click();
    const bool settled = QTest::qWaitFor(
        [&] { return !bench.session.running() && !bench.context.ReloadPending && bench.driveShown(); }, 60000);
    ASSERT_TRUE(settled) << "the run did not end, or the panel did not reload";
}

// The profile's writes: the peak errors cleared as the run starts, then the
// moves, all of them, whether the drive heard them or not.
void expectOnlyTheProfileWrites(const std::vector<std::pair<int32_t, int64_t>>& writes, size_t from)
{
    ASSERT_EQ(writes.size(), from + 2 + 300);
    EXPECT_EQ(writes[from], (std::pair<int32_t, int64_t>{RegPeakErrorCW, 0}));
    EXPECT_EQ(writes[from + 1], (std::pair<int32_t, int64_t>{RegPeakErrorCCW, 0}));
    for (size_t i = from + 2; i < writes.size(); ++i)
        EXPECT_EQ(writes[i], (std::pair<int32_t, int64_t>{RegMove, 10})) << "write " << i;
}

size_t firstMove(const std::vector<TraceEntry>& trace)
{
    return findInTrace(trace, [](const TraceEntry& t) { return t.kind == 'W' && t.reg == RegMove; });
}

size_t lastMove(const std::vector<TraceEntry>& trace)
{
    size_t last = trace.size();
    for (size_t i = 0; i < trace.size(); ++i)
        if (trace[i].kind == 'W' && trace[i].reg == RegMove) last = i;
    return last;
}

TEST(FaultsOnBench, DriveUnpluggedDuringAProfileRun)
{
    PanelOnBench bench("unplug4=60f:300ms");
    bench.window->poll();
    runProfileToItsEnd(bench);
    expectPanelShowsTheDrive(bench);
    // The window says so, and plans no return move from a run that did not happen.
    const QWidget* profileWindow = bench.child<QLineEdit>("EditFieldFractionPerLoop")->window();
    const QString said = namedChild<QLabel>(profileWindow, "lblRunStatus")->text();
    EXPECT_TRUE(said.contains("drive lost at")) << said.toStdString();
    EXPECT_EQ(bench.child<QLineEdit>("EditFieldFractionPerLoop")->text(), "10") << "auto reverse held";

    const auto trace = bench.finish();
    const size_t out = findInTrace(trace, [](const TraceEntry& t) { return isFault(t, "unplugged"); });
    EXPECT_LT(firstMove(trace), out);
    EXPECT_LT(out, lastMove(trace)) << "unplugged while the moves streamed";
    const size_t back = findInTrace(trace, [](const TraceEntry& t) { return isFault(t, "plugged-in"); });
    int silent = 0;
    for (size_t i = out; i < back && i < trace.size(); ++i)
        if (trace[i].kind == 'S') {
            EXPECT_EQ(trace[i].value, 255) << "the data-in line idles high while nothing answers";
            ++silent;
        }
    EXPECT_GT(silent, 0);
    expectOnlyTheProfileWrites(writesIn(trace), 0);
    expectReloadAfter(trace, std::max(afterTheRunsChecks(trace, lastMove(trace)), back));
}

TEST(FaultsOnBench, GarbledAnswersAreCountedUntilTheDriveAnswersCleanly)
{
    // The second tick's last four frames, then 16 ticks of the model alone.
    PanelOnBench bench("garble4=30f:20f");
    bench.window->poll();
    bench.window->poll();
    bench.window->poll();
    EXPECT_FALSE(bench.driveShown());
    EXPECT_EQ(bench.statusLine(), commsErrorLine(6301 << 1)) << "each bit a clock late";
    EXPECT_EQ(bench.window->commsErrorCount(), 1);

    ASSERT_TRUE(bench.pollUntil([&] { return !bench.context.ReloadPending; }, 50));
    expectPanelShowsTheDrive(bench);
    EXPECT_EQ(bench.window->commsErrorCount(), 16);
    EXPECT_EQ(bench.child<QLabel>("lblStatus8")->text(), commsErrorsText(16));

    const auto trace = bench.finish();
    const size_t clean = findInTrace(trace, [](const TraceEntry& t) { return isFault(t, "clean"); });
    ASSERT_LT(clean, trace.size());
    expectReloadAfter(trace, clean);
    EXPECT_TRUE(writesIn(trace).empty()) << "no answer, garbled or not, made the panel write";
}

TEST(FaultsOnBench, DriveResetWhileMovesStreamIsReloadedAsItThenIs)
{
    // A Kp typed but not saved: the drive forgets it on its reset, and the
    // reload after the run shows what the drive holds.
    PanelOnBench bench("reset4=80f");
    bench.window->poll();
    auto* kp = bench.child<QLineEdit>("EditFieldKp");
    kp->selectAll();
    QTest::keyClicks(kp, "300");
    QTest::keyClick(kp, Qt::Key_Enter);
    runProfileToItsEnd(bench);
    expectPanelShowsTheDrive(bench);
    const QWidget* profileWindow = bench.child<QLineEdit>("EditFieldFractionPerLoop")->window();
    const QString said = namedChild<QLabel>(profileWindow, "lblRunStatus")->text();
    EXPECT_TRUE(said.contains("drive reset itself at")) << said.toStdString();
    EXPECT_TRUE(said.contains("The steps were not reversed")) << said.toStdString();
    EXPECT_EQ(bench.child<QLineEdit>("EditFieldFractionPerLoop")->text(), "10") << "auto reverse held";

    const auto trace = bench.finish();
    const size_t reset = findInTrace(trace, [](const TraceEntry& t) { return isFault(t, "reset"); });
    EXPECT_LT(firstMove(trace), reset);
    EXPECT_LT(reset, lastMove(trace)) << "reset while the moves streamed";
    const auto writes = writesIn(trace);
    ASSERT_GE(writes.size(), 1u);
    EXPECT_EQ(writes.front(), (std::pair<int32_t, int64_t>{RegKp, 300})) << "typed, then Enter";
    expectOnlyTheProfileWrites(writes, 1);
}

TEST(FaultsOnBench, APortThatDoesNotOpenLeavesAWorkingPanelWithoutADrive)
{
    const struct {
        const char* port;
        const char* says;
    } cases[] = {
        {"/nonexistent/parport9", "cannot open the parallel port /nonexistent/parport9"},
        {"/dev/null", "cannot claim the parallel port /dev/null"}, // opens, but is no port
        {"sim:unplug4=soon", "bad option 'unplug4=soon'"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<PanelOnBench> bench;
        const std::string said =
            stderrOf([&] { bench = std::make_unique<PanelOnBench>(PanelOnBench::OnPort{c.port}); });
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        // The same text in the window, once, as soon as it can show.
        EXPECT_TRUE(bench->prompt.seen.empty());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(bench->prompt.seen, std::vector<std::string>{"Parallel port: " + said.substr(0, said.size() - 1)});

        bench->window->poll();
        EXPECT_EQ(bench->statusLine(), PortNotOpenText) << c.port;
        // Every command still runs, and nothing changes.
        for (const char* name : {"btResetDrive", "btResetEncoder", "btSaveEE", "btResetErrors", "btRestoreDefaults",
                                 "OptionAxis1", "OptionAxis4"})
            bench->child<QAbstractButton>(name)->click();
        bench->window->poll();
        EXPECT_EQ(bench->statusLine(), PortNotOpenText) << c.port;
        EXPECT_FALSE(bench->driveShown()) << c.port;
    }
}

} // namespace
} // namespace zephan::test
