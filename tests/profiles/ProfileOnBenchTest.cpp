// End to end, in real time: the window's worker streams the three profiles
// through the real link library into the virtual drive bench (KELVAPORT=sim),
// whose trace reports the move buffer's health at close.
#include "ProfileFakes.h"
#include "drive/DriveRegisterMap.h"
#include "drivesim/MoveBuffer.h"
#include "profiles/ProfileMemory.h"
#include "profiles/fmTestProfile.h"
#include "support/RealLinkOnBench.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace zephan::test {
namespace {

constexpr int32_t Axis = 1; // the default bench has a drive there

// What the bench's trace tells of one axis: its frames and, from the line
// written at close, the move buffer's health.
struct TraceOfAxis {
    std::vector<TraceEntry> frames; // reads, writes and status frames
    int64_t underruns = -1;
    int64_t dropped = -1;

    TraceOfAxis(const std::vector<TraceEntry>& trace, int axis)
    {
        for (const TraceEntry& t : trace) {
            if (t.axis != axis) continue;
            if (t.kind == 'H') {
                underruns = healthCounter(t, "underruns");
                dropped = healthCounter(t, "dropped");
            }
            if (t.kind == 'R' || t.kind == 'W' || t.kind == 'S') frames.push_back(t);
        }
    }

    long long movesWritten() const
    {
        long long sum = 0;
        for (const TraceEntry& f : frames)
            if (f.kind == 'W' && f.reg == RegMove) sum += f.value;
        return sum;
    }

    // Times the whole process stood still (no frame at all) for longer than
    // a full buffer lasts: on a busy machine the scheduler can do that, and
    // no program on the window thread could have fed the drive then.
    long stallsLongerThan(long long us) const
    {
        long stalls = 0;
        for (size_t i = 1; i < frames.size(); ++i) stalls += frames[i].us - frames[i - 1].us > us;
        return stalls;
    }

    // Median time between profile ticks (each begins with a status frame
    // that does not follow a move write: after a pause, the previous tick's
    // last status or the recording's reads).
    long long medianTickSpacingUs() const
    {
        std::vector<long long> starts, spacing;
        for (size_t i = 1; i < frames.size(); ++i)
            if (frames[i].kind == 'S' && !(frames[i - 1].kind == 'W' && frames[i - 1].reg == RegMove))
                starts.push_back(frames[i].us);
        for (size_t i = 1; i < starts.size(); ++i) spacing.push_back(starts[i] - starts[i - 1]);
        if (spacing.empty()) return -1;
        std::nth_element(spacing.begin(), spacing.begin() + spacing.size() / 2, spacing.end());
        return spacing[spacing.size() / 2];
    }
};

// Runs the event loop, as the program does, until `done` holds; the window's
// run ends in it undisturbed.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    if (done()) return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    check.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

class ProfilesOnBench : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bench.openOnKnownDrive(Axis, context));
        // As the main window's reload sets them: 1 ms servo loop, 4 points.
        const int32_t reg21 = link.read(Axis, RegMode);
        context.LoopPeriodTicks = LoopPeriodTicks(loopCode(reg21));
        context.InterpolPoints = InterpolPoints(interpolCode(reg21));
        ASSERT_EQ(context.LoopPeriodTicks * LoopTickSeconds * context.InterpolPoints, 0.004);
        window = std::make_unique<fmTestProfile>(session, memory);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        closeLink();
    }
    void closeLink()
    {
        if (linkOpen) link.close();
        linkOpen = false;
    }

    // Clicks a start button and waits in the event loop for the run to end.
    void run(const char* button)
    {
        const size_t ends = host.reloadPendingAtRelease.size();
        window->findChild<QPushButton*>(button)->click();
        ASSERT_TRUE(waitFor([&] { return host.reloadPendingAtRelease.size() > ends; }, 60000)) << button;
    }

    // Where the servo loop has commanded the axis, once the buffer has
    // drained and the motor has come to rest: encoder position plus
    // following error, read until the readings agree for longer than the
    // bench's underrun grace (at least 20 of them), so the next run's first
    // move starts a stream of its own rather than counting as this one
    // running dry.
    int64_t restingCommand()
    {
        int64_t last = INT64_MIN;
        int agreeing = 0;
        QElapsedTimer restingFor;
        const bool rested = waitFor(
            [&] {
                const int64_t now = int64_t(link.read(Axis, RegPosition)) + link.read(Axis, RegFollowingError);
                agreeing = now == last && std::abs(link.read(Axis, RegFollowingError)) <= 3 ? agreeing + 1 : 0;
                if (agreeing == 1) restingFor.start();
                last = now;
                return agreeing >= 20 && restingFor.nsecsElapsed() > drivesim::MoveBuffer::UnderrunGraceNs;
            },
            20000);
        EXPECT_TRUE(rested) << "the motor did not come to rest";
        return last;
    }
    int64_t restingPosition() { return link.read(Axis, RegPosition); }

    // Closes the link (the bench writes its health counters) and checks that
    // the drive was fed: nothing dropped, ticks every 10 ms, and no underrun
    // beyond those a stall of the whole process explains.
    TraceOfAxis expectFedThroughout()
    {
        closeLink();
        const TraceOfAxis trace(bench.trace(), Axis);
        const long long bufferLastsUs = (MoveBufferEntries - 1) * 4000;
        EXPECT_EQ(trace.dropped, 0);
        EXPECT_GE(trace.underruns, 0) << "no health line in the trace";
        EXPECT_LE(trace.underruns, trace.stallsLongerThan(bufferLastsUs));
        EXPECT_GT(trace.medianTickSpacingUs(), 5000);
        EXPECT_LT(trace.medianTickSpacingUs(), 15000);
        return trace;
    }
    QString steps() { return window->findChild<QLineEdit*>("EditFieldFractionPerLoop")->text(); }

    RealLinkOnBench bench;
    KelvaSpiLibrary& link = bench.link;
    Session session{link}; // the bench opened the link
    TuningContext& context = session.context();
    SessionEvents host{session};
    ProfileMemory memory;
    bool linkOpen = true;
    std::unique_ptr<fmTestProfile> window;
};

TEST_F(ProfilesOnBench, RectangularAndTrapezoidalLandExactlyAndAutoReverseBringsThemBack)
{
    for (const char* button : {"btRectangular", "btTrapezoid"}) {
        const int64_t start = restingCommand();
        ASSERT_EQ(steps(), "20");
        run(button);
        EXPECT_EQ(restingCommand(), start + 20000) << button;
        EXPECT_NEAR(restingPosition(), start + 20000, 3) << button;
        EXPECT_EQ(steps(), "-20");
        run(button);
        EXPECT_EQ(restingCommand(), start) << button << " back";
        EXPECT_EQ(steps(), "20");
    }
    EXPECT_EQ(expectFedThroughout().movesWritten(), 0);
}

TEST_F(ProfilesOnBench, ATrapezoidIsRecordedPhaseByPhaseWhileTheDriveStaysFed)
{
    restingCommand();
    run("btTrapezoid");
    auto* phases = window->findChild<QTableWidget*>("tablePhases");
    ASSERT_TRUE(waitFor([&] { return phases->rowCount() > 0; }, 5000)) << "the settle was not recorded";
    QStringList names;
    for (int row = 0; row < phases->rowCount(); ++row) {
        names << phases->item(row, 0)->text();
        EXPECT_NE(phases->item(row, 3)->text(), "-") << "no sample in " << names.back().toStdString();
    }
    EXPECT_EQ(names, (QStringList{"ramp up", "cruise", "ramp down", "settle"}));
    // The stream fed the drive as it does without the recording; the error
    // reads came between the feeds.
    const TraceOfAxis trace = expectFedThroughout();
    long errorReads = 0;
    for (const TraceEntry& f : trace.frames) errorReads += f.kind == 'R' && f.reg == RegFollowingError;
    // How many fit depends on the machine's speed: bench_profile_recording
    // measures the rate.
    EXPECT_GT(errorReads, 0) << "a 4.2 s run at the factory loop";
}

TEST_F(ProfilesOnBench, SineEndsWhereItStarted)
{
    const int64_t start = restingCommand();
    run("btSinusoid");
    EXPECT_EQ(memory.state.SinePhase, 0.0);
    EXPECT_EQ(restingCommand(), start);
    EXPECT_EQ(expectFedThroughout().movesWritten(), 0);
}

TEST_F(ProfilesOnBench, StopHaltsTheStreamAndARestartedTrapezoidRampsUpFromRest)
{
    const int64_t start = restingCommand();
    window->findChild<QPushButton*>("btTrapezoid")->click();
    // Stopped once it cruises: a move of the full 20 steps has gone out.
    ASSERT_TRUE(waitFor(
        [&] {
            for (const TraceEntry& f : bench.trace())
                if (f.axis == Axis && f.kind == 'W' && f.reg == RegMove && f.value == 20) return true;
            return false;
        },
        20000))
        << "the trapezoid never cruised";
    window->findChild<QPushButton*>("btStopProfile")->click();
    const int64_t stopped = restingCommand();
    EXPECT_GT(stopped, start);
    EXPECT_EQ(memory.state.TrapzVelocity, 0.0) << "the stop leaves the axis at rest";
    // Resting again takes longer than the bench's underrun grace (100 ms):
    // ten profile ticks would have streamed meanwhile.
    EXPECT_EQ(restingCommand(), stopped) << "nothing streams after STOP";

    // A new start ramps up from 0 over the cycles read afresh, then ramps
    // down: a whole trapezoid of 100 cycles, 2000 steps.
    window->findChild<QLineEdit*>("EditFieldNumberOfCycles")->setText("100");
    run("btTrapezoid");
    EXPECT_EQ(restingCommand(), stopped + 100 * 20);
    closeLink();
    const TraceOfAxis trace(bench.trace(), Axis);
    EXPECT_EQ(trace.dropped, 0);
    EXPECT_EQ(trace.movesWritten(), stopped - start + 100 * 20);
    std::vector<int64_t> restart;
    for (const TraceEntry& f : trace.frames)
        if (f.kind == 'W' && f.reg == RegMove) restart.push_back(f.value);
    restart.erase(restart.begin(), restart.end() - 140);
    EXPECT_EQ(std::vector<int64_t>(restart.begin(), restart.begin() + 4), (std::vector<int64_t>{0, 1, 2, 2}));
}

} // namespace
} // namespace zephan::test
