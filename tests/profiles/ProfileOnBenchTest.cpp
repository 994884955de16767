// End to end, in real time: the window's timers stream the three profiles
// through the real link library into the virtual drive bench (KELVAPORT=sim),
// whose trace reports the move buffer's health at close.
#include "DriveRegisterMap.h"
#include "KelvaSpiLibrary.h"
#include "ProfileFakes.h"
#include "ProfileMemory.h"
#include "fmTestProfile.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace zephan::test {
namespace {

constexpr int32_t Axis = 1; // the default bench has a drive there

struct Health {
    long underruns = -1;
    long dropped = -1;
};

// The health line of `axis` that the bench writes to its trace at close.
Health healthInTrace(const std::string& path, int axis)
{
    const std::regex line(R"(^\d+ (\d) H underruns=(\d+) dropped=(\d+) )");
    std::ifstream in(path);
    Health h;
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (std::regex_search(text, m, line) && std::stoi(m[1]) == axis) {
            h.underruns = std::stol(m[2]);
            h.dropped = std::stol(m[3]);
        }
    }
    return h;
}

// Sum of the moves the trace shows written to the axis.
long long movesInTrace(const std::string& path, int axis)
{
    std::ifstream in(path);
    long long sum = 0;
    for (std::string text; std::getline(in, text);) {
        long long micros = 0;
        int a = 0, reg = 0;
        char kind = 0;
        long long value = 0;
        std::istringstream fields(text);
        if (fields >> micros >> a >> kind >> reg >> value && a == axis && kind == 'W' && reg == RegMove)
            sum += value;
    }
    return sum;
}

// Runs the event loop, as the program does, until `done` holds; the window's
// timers tick in it undisturbed.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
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
        ASSERT_TRUE(dir.isValid());
        tracePath = dir.filePath("trace.txt").toStdString();
        setenv("KELVAPORT", ("sim:trace=" + tracePath).c_str(), 1);
        link.open();
        context.CurrentAxis = Axis;
        ASSERT_EQ(classifyModel(link.read(Axis, RegModel)), ModelClass::KnownModel);
        // As the main window's reload sets them: 1 ms servo loop, 4 points.
        const int32_t reg21 = link.read(Axis, RegMode);
        context.LoopPeriodTicks = LoopPeriodTicks(loopCode(reg21));
        context.InterpolPoints = InterpolPoints(interpolCode(reg21));
        ASSERT_EQ(context.LoopPeriodTicks * LoopTickSeconds * context.InterpolPoints, 0.004);
        window = std::make_unique<fmTestProfile>(context, link, host, memory);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        closeLink();
    }
    void closeLink()
    {
        if (linkOpen)
            link.close();
        linkOpen = false;
    }

    // Clicks a start button and waits in the event loop for the run to end.
    void run(const char* button)
    {
        const size_t ends = host.reloadPendingAtStartPoll.size();
        window->findChild<QPushButton*>(button)->click();
        ASSERT_TRUE(waitFor([&] { return host.reloadPendingAtStartPoll.size() > ends; }, 60000)) << button;
    }

    // Where the servo loop has commanded the axis, once the buffer has
    // drained and the motor has come to rest: encoder position plus
    // following error, read until two readings agree.
    int64_t restingCommand()
    {
        int64_t last = INT64_MIN;
        int agreeing = 0;
        const bool rested = waitFor([&] {
            const int64_t now = int64_t(link.read(Axis, RegPosition)) + link.read(Axis, RegFollowingError);
            agreeing = now == last && std::abs(link.read(Axis, RegFollowingError)) <= 3 ? agreeing + 1 : 0;
            last = now;
            return agreeing >= 20;
        }, 20000);
        EXPECT_TRUE(rested) << "the motor did not come to rest";
        return last;
    }
    int64_t restingPosition() { return link.read(Axis, RegPosition); }
    QString steps() { return window->findChild<QLineEdit*>("EditFieldFractionPerLoop")->text(); }

    QTemporaryDir dir;
    std::string tracePath;
    TuningContext context;
    FakeHost host{context};
    ProfileMemory memory;
    KelvaSpiLibrary link{[](const std::string& what) { ADD_FAILURE() << what; }};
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
    closeLink();
    EXPECT_EQ(movesInTrace(tracePath, Axis), 0);
    const Health h = healthInTrace(tracePath, Axis);
    EXPECT_EQ(h.underruns, 0);
    EXPECT_EQ(h.dropped, 0);
}

TEST_F(ProfilesOnBench, SineEndsWhereItStarted)
{
    const int64_t start = restingCommand();
    run("btSinusoid");
    EXPECT_EQ(memory.state.SinePhase, 0.0);
    EXPECT_EQ(restingCommand(), start);
    closeLink();
    const Health h = healthInTrace(tracePath, Axis);
    EXPECT_EQ(h.underruns, 0);
    EXPECT_EQ(h.dropped, 0);
}

TEST_F(ProfilesOnBench, StopHaltsTheStreamAndAStartResumesTheTrapezoidAtCruise)
{
    const int64_t start = restingCommand();
    window->findChild<QPushButton*>("btTrapezoid")->click();
    ASSERT_TRUE(waitFor([&] { return memory.state.TrapzVelocity == 20.0; }, 10000));
    waitFor([] { return false; }, 200);
    window->findChild<QPushButton*>("btStopProfile")->click();
    const int64_t stopped = restingCommand();
    EXPECT_GT(stopped, start);
    EXPECT_EQ(memory.state.TrapzVelocity, 20.0);
    waitFor([] { return false; }, 100);
    EXPECT_EQ(restingCommand(), stopped) << "nothing streams after STOP";

    // A new start cruises at once over the cycles read afresh, then ramps down.
    window->findChild<QLineEdit*>("EditFieldNumberOfCycles")->setText("100");
    run("btTrapezoid");
    EXPECT_EQ(restingCommand(), stopped + 100 * 20 + 390);
    closeLink();
    EXPECT_EQ(healthInTrace(tracePath, Axis).dropped, 0);
}

} // namespace
} // namespace zephan::test
