// The test profile window on a fake drive buffer and a real session; a run
// streams on its worker thread, and the tests wait for it in the event loop.
#include "profiles/fmTestProfile.h"
#include "ProfileFakes.h"
#include "profiles/ProfileMemory.h"
#include "support/NamedChild.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zephan::test {
namespace {

class ProfileWindow : public ::testing::Test {
protected:
    ProfileWindow()
    {
        context.CurrentAxis = 2;
        context.DriveModel = 6301; // as the poll identified it
        context.LoopPeriodTicks = 2500;
        context.InterpolPoints = 4;
    }

    fmTestProfile& open()
    {
        window = std::make_unique<fmTestProfile>(session, memory);
        window->show();
        return *window;
    }
    template <typename T>
    T* child(const char* name)
    {
        return namedChild<T>(window.get(), name);
    }
    QString text(const char* label) { return child<QLabel>(label)->text(); }
    void click(const char* button) { child<QPushButton>(button)->click(); }
    void type(const char* field, const QString& t) { child<QLineEdit>(field)->setText(t); }
    bool running() { return window->isRunning(); }
    void waitForEnd()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !running(); }, 10000)) << "the run did not end";
    }
    size_t moveCount()
    {
        return link.locked([&] { return link.moves.size(); });
    }
    void waitForMoves(size_t n)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return moveCount() >= n; }, 10000)) << n << " moves";
    }
    // Two status reads begun after this call: the tick they belong to started
    // after whatever the test did before.
    void waitForATickAfterNow()
    {
        const auto statusReads = [&] {
            return link.locked([&] { return std::count(link.log.begin(), link.log.end(), "R17"); });
        };
        const long before = statusReads();
        ASSERT_TRUE(QTest::qWaitFor([&] { return statusReads() >= before + 2; }, 10000));
    }

    FakeBufferLink link;
    Session session{link};
    TuningContext& context = session.context();
    SessionEvents host{session};
    ProfileMemory memory;
    std::unique_ptr<fmTestProfile> window;
};

TEST_F(ProfileWindow, ControlsCarryTheirNamesAndCaptions)
{
    open();
    EXPECT_EQ(window->windowTitle(), "Zephan - Test profile");
    // The figures, fields and buttons at a fixed size; the window around
    // them may be resized (and scrolls on a small screen).
    EXPECT_EQ(child<QWidget>("ProfileWindowControls")->minimumSize(),
              child<QWidget>("ProfileWindowControls")->maximumSize());
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(child<QGroupBox>("Frame1")->title(), "Profile (trapezoid, rectangular)");

    const std::pair<const char*, const char*> labels[] = {
        {"Label1", "Number of cycles (efective loops)"},
        {"Label2", "Steps per efective loop (use Integer: -32767 to +32768)"},
        {"Label3", "Acceleration per loop ( ... 0.125, 0.25, 0.5, 1,2,3,4...) -(trapz. only)"},
    };
    for (auto [name, caption] : labels) EXPECT_EQ(text(name), caption);
    const std::pair<const char*, const char*> fields[] = {
        {"EditFieldNumberOfCycles", "1000"}, {"EditFieldFractionPerLoop", "20"}, {"EditFieldAccelPerLoop", "0.5"}};
    for (auto [name, initial] : fields) EXPECT_EQ(child<QLineEdit>(name)->text(), initial);
    const std::pair<const char*, const char*> buttons[] = {{"btRectangular", "Rectangular motion"},
                                                           {"btTrapezoid", "Trapezoidal motion"},
                                                           {"btSmotion", "\"S\" motion"},
                                                           {"btSinusoid", "Sinusoidal motion"},
                                                           {"btStopProfile", "STOP"},
                                                           {"btDoneProfile", "Done"}};
    for (auto [name, caption] : buttons) {
        EXPECT_EQ(child<QPushButton>(name)->text(), caption);
        EXPECT_EQ(child<QPushButton>(name)->isEnabled(), std::string(name) != "btSmotion");
    }
    EXPECT_EQ(child<QCheckBox>("CheckBoxRealTime")->text(), "Enable Real Time Read");
    EXPECT_FALSE(child<QCheckBox>("CheckBoxRealTime")->isChecked());
    EXPECT_EQ(child<QCheckBox>("CheckBoxAutoReverse")->text(), "Enable Auto Reverse");
    EXPECT_TRUE(child<QCheckBox>("CheckBoxAutoReverse")->isChecked());
    EXPECT_FALSE(running());
    EXPECT_TRUE(host.calls.empty()) << "opening touches neither the poll nor the drive";
    EXPECT_TRUE(link.log.empty());
    EXPECT_FALSE(context.ReloadPending);
}

TEST_F(ProfileWindow, FiguresFollowTheFieldsRoundingTiesToEven)
{
    open();
    EXPECT_EQ(text("lblInfoDistance"), "Distance :  20000  steps");
    EXPECT_EQ(text("lblInfoTime"), "Time :  2  sec.");
    EXPECT_EQ(text("lblInfoVelocity"), "Velocity  :  10000  steps / sec.");
    EXPECT_EQ(text("lblInfoAccel"), "Acceleration  :  1000");

    const std::tuple<const char*, const char*, const char*, const char*> edits[] = {
        {"EditFieldNumberOfCycles", "21.5", "lblInfoDistance", "Distance :  440  steps"},
        {"EditFieldNumberOfCycles", "20.5", "lblInfoDistance", "Distance :  400  steps"},
        {"EditFieldNumberOfCycles", "cycles", "lblInfoDistance", "Distance :  0  steps"},
        {"EditFieldNumberOfCycles", " 1 000", "lblInfoTime", "Time :  2  sec."},
        {"EditFieldFractionPerLoop", "-20", "lblInfoDistance", "Distance : -20000  steps"},
        {"EditFieldFractionPerLoop", "-20", "lblInfoVelocity", "Velocity  : -10000  steps / sec."},
        {"EditFieldFractionPerLoop", "1e12", "lblInfoDistance", "Distance :  2147483647000  steps"},
        {"EditFieldAccelPerLoop", "0.125", "lblInfoAccel", "Acceleration  :  250"},
    };
    for (auto [field, typed, label, shown] : edits) {
        type(field, typed);
        EXPECT_EQ(text(label), shown) << typed;
    }
    EXPECT_EQ(memory.state.StepsPerLoop, 2147483647);
    EXPECT_EQ(memory.state.AccelPerLoop, 0.125);
}

TEST_F(ProfileWindow, StartTakesTheLinkClearsPeaksAndStreamsOneRunAtATime)
{
    link.capacity = 1; // full after one move: the run goes on reading the status
    open();
    type("EditFieldNumberOfCycles", "5");
    for (const char* button : {"btRectangular", "btSinusoid", "btTrapezoid"}) {
        memory.state.ProfileCycles = 99; // the start reads the fields again
        host.calls.clear();
        link.clearRecords();
        link.occupancy = 0;
        click(button);
        EXPECT_EQ(host.calls, (std::vector<std::string>{"lease", "peaks cleared"})) << button;
        EXPECT_TRUE(running()) << button;
        EXPECT_EQ(memory.state.ProfileCycles, 5);
        waitForATickAfterNow();

        // A second start is refused and writes nothing: one run streams.
        for (const char* other : {"btRectangular", "btSinusoid", "btTrapezoid"}) {
            EXPECT_FALSE(child<QPushButton>(other)->isEnabled()) << button << " then " << other;
            QMetaObject::invokeMethod(child<QPushButton>(other), "clicked"); // a click that got through
        }
        waitForATickAfterNow();
        link.locked([&] {
            ASSERT_GE(link.log.size(), 3u);
            EXPECT_EQ(link.log[0], "W42:0");
            EXPECT_EQ(link.log[1], "W44:0");
            const auto writes =
                std::count_if(link.log.begin(), link.log.end(), [](const std::string& a) { return a[0] == 'W'; });
            EXPECT_EQ(writes, 3) << button << ": the peaks and the one move";
        });
        EXPECT_TRUE(text("lblRunStatus").contains("test profile")) << text("lblRunStatus").toStdString();

        host.calls.clear();
        click("btStopProfile");
        EXPECT_FALSE(running());
        EXPECT_EQ(host.calls, (std::vector<std::string>{"release"}));
        EXPECT_TRUE(context.ReloadPending);
        EXPECT_TRUE(child<QPushButton>(button)->isEnabled());
        EXPECT_EQ(child<QLineEdit>("EditFieldFractionPerLoop")->text(), "20") << "STOP does not reverse";
    }
}

TEST_F(ProfileWindow, AStartWhileAnotherClientHoldsTheLinkIsRefusedVisibly)
{
    open();
    const Lease other = session.acquire("step response", LeaseKind::Run);
    ASSERT_TRUE(other);
    EXPECT_FALSE(child<QPushButton>("btRectangular")->isEnabled());
    QMetaObject::invokeMethod(child<QPushButton>("btRectangular"), "clicked"); // a click that got through
    EXPECT_FALSE(running());
    EXPECT_TRUE(link.log.empty());
    EXPECT_TRUE(text("lblRunStatus").contains("step response")) << text("lblRunStatus").toStdString();
    click("btStopProfile"); // STOP ends no one else's run
    EXPECT_TRUE(session.leased());
}

TEST_F(ProfileWindow, ARunThatEndsByItselfRestartsThePollAndReverses)
{
    open();
    // The recording reads in whatever link time is free, which depends on the
    // machine's speed; its reads have tests of their own.
    child<QCheckBox>("CheckBoxRecordError")->setChecked(false);
    type("EditFieldNumberOfCycles", "3");
    click("btRectangular");
    waitForEnd();
    EXPECT_EQ(link.moves, (std::vector<int32_t>{20, 20, 20}));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"lease", "peaks cleared", "release"}));
    EXPECT_EQ(host.reloadPendingAtRelease, (std::vector<bool>{true}));
    EXPECT_EQ(child<QLineEdit>("EditFieldFractionPerLoop")->text(), "-20");
    EXPECT_EQ(memory.state.ProfileCycles, 3) << "cycles read again from the field";
    EXPECT_EQ(text("lblInfoDistance"), "Distance : -60  steps");
    // The rectangle's end: a tick that streams, then one that finds no cycle.
    // Around it the checks: the error and the position three times and the
    // peak current before the first feed, the model, status, faults, peak
    // current and limit after the last.
    EXPECT_EQ(link.log, (std::vector<std::string>{"W42:0", "W44:0", "R40",    "R72", "R40",    "R72", "R40",    "R72",
                                                  "R24",   "R17",   "W48:20", "R17", "W48:20", "R17", "W48:20", "R17",
                                                  "R17",   "R56",   "R17",    "R23", "R24",    "R27"}));

    // The next run goes back, and reverses again.
    link.clearRecords();
    click("btRectangular");
    waitForEnd();
    EXPECT_EQ(link.moves, (std::vector<int32_t>{-20, -20, -20}));
    EXPECT_EQ(child<QLineEdit>("EditFieldFractionPerLoop")->text(), "20");

    // Without auto reverse, a 0-cycle sine ends at once and leaves the field.
    child<QCheckBox>("CheckBoxAutoReverse")->setChecked(false);
    type("EditFieldNumberOfCycles", "0");
    link.clearRecords();
    click("btSinusoid");
    waitForEnd();
    EXPECT_EQ(link.log, (std::vector<std::string>{"W42:0", "W44:0", "R40", "R72", "R40", "R72", "R40", "R72", "R24",
                                                  "R17", "R56", "R17", "R23", "R24", "R27"}))
        << "peaks cleared, then the tick between the checks";
    EXPECT_EQ(child<QLineEdit>("EditFieldFractionPerLoop")->text(), "20");
}

// A run whose drive was gone by its end planned no return move: the steps
// stay and the window says why.
TEST_F(ProfileWindow, AutoReverseHoldsAfterARunWhoseDriveWasLost)
{
    open();
    child<QCheckBox>("CheckBoxRecordError")->setChecked(false);
    type("EditFieldNumberOfCycles", "3");
    link.model = -1;
    click("btRectangular");
    waitForEnd();
    EXPECT_EQ(link.moves, (std::vector<int32_t>{20, 20, 20}));
    EXPECT_EQ(child<QLineEdit>("EditFieldFractionPerLoop")->text(), "20");
    EXPECT_TRUE(text("lblRunStatus").contains("drive lost at")) << text("lblRunStatus").toStdString();
    EXPECT_TRUE(text("lblRunStatus").contains("The steps were not reversed: the run cannot be trusted."));

    link.model = 6301;
    click("btRectangular");
    waitForEnd();
    EXPECT_EQ(child<QLineEdit>("EditFieldFractionPerLoop")->text(), "-20") << "a sound run reverses";
    EXPECT_FALSE(text("lblRunStatus").contains("not reversed"));
}

TEST_F(ProfileWindow, AutoReverseLeavesAFieldWithoutANumberAlone)
{
    open();
    type("EditFieldFractionPerLoop", "steps");
    type("EditFieldNumberOfCycles", "2");
    click("btRectangular");
    waitForEnd();
    EXPECT_EQ(link.moves, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(child<QLineEdit>("EditFieldFractionPerLoop")->text(), "steps");
}

TEST_F(ProfileWindow, TicksRefreshTheMainWindowOnlyWithRealTimeRead)
{
    open();
    type("EditFieldNumberOfCycles", "2");
    click("btRectangular");
    waitForEnd();
    EXPECT_EQ(session.runRefreshCount(), 0);

    child<QCheckBox>("CheckBoxRealTime")->setChecked(true);
    click("btRectangular"); // a tick that streams and refreshes, one that ends before streaming
    waitForEnd();
    EXPECT_EQ(session.runRefreshCount(), 1);

    host.calls.clear();
    type("EditFieldFractionPerLoop", "2");
    type("EditFieldAccelPerLoop", "1");
    click("btTrapezoid"); // 1, 2; then 1, 0 and the end after the refresh
    waitForEnd();
    EXPECT_EQ(host.calls, (std::vector<std::string>{"lease", "peaks cleared", "release"}));
    EXPECT_EQ(session.runRefreshCount(), 3);
    EXPECT_EQ(link.moves, (std::vector<int32_t>{20, 20, -20, -20, 1, 2, 1, 0}));
}

TEST_F(ProfileWindow, FieldChangesDuringARunApplyFromTheNextTick)
{
    link.capacity = 2;
    open();
    click("btRectangular");
    waitForMoves(2);
    type("EditFieldFractionPerLoop", "-7");
    waitForATickAfterNow();
    link.drain(2);
    waitForMoves(4);
    click("btStopProfile");
    EXPECT_EQ(link.moves, (std::vector<int32_t>{20, 20, -7, -7}));
    EXPECT_FALSE(link.overflowed);
}

TEST_F(ProfileWindow, ClosingInAnyWayRunsTheStopSteps)
{
    link.capacity = 0; // the run goes on until it is stopped
    for (const char* how : {"close", "Done", "close while idle"}) {
        open();
        context.ReloadPending = false;
        host.calls.clear();
        if (std::string(how) != "close while idle") click("btSinusoid");
        host.calls.clear();
        if (std::string(how) == "Done")
            click("btDoneProfile");
        else
            window->close();
        EXPECT_FALSE(window->isVisible()) << how;
        EXPECT_FALSE(running()) << how;
        EXPECT_FALSE(session.leased()) << how;
        if (std::string(how) != "close while idle") {
            EXPECT_EQ(host.calls, (std::vector<std::string>{"release"})) << how;
        }
        EXPECT_TRUE(context.ReloadPending) << how;
    }
}

TEST_F(ProfileWindow, ParametersAndProfileStateOutliveTheWindow)
{
    link.capacity = 16;
    open();
    type("EditFieldNumberOfCycles", "50");
    click("btSinusoid");
    waitForMoves(16);
    window->close();
    const double phase = memory.state.SinePhase;
    EXPECT_GT(phase, 0.0);
    window.reset();

    // A new window shows the texts left behind and continues the sine.
    open();
    EXPECT_EQ(child<QLineEdit>("EditFieldNumberOfCycles")->text(), "50");
    EXPECT_EQ(text("lblInfoDistance"), "Distance :  1000  steps");
    EXPECT_EQ(memory.state.SinePhase, phase);
    link.capacity = INT_MAX;
    click("btSinusoid");
    waitForEnd();
    // 16 before the close, the rest of the period after: 2 x 50 moves and
    // one more, as the summed phase falls just short of the end.
    EXPECT_EQ(link.moves.size(), 101u);
    EXPECT_EQ(memory.state.SinePhase, 0.0);
    window.reset();

    open();
    EXPECT_EQ(child<QLineEdit>("EditFieldFractionPerLoop")->text(), "-20") << "the auto-reversed steps";
}

TEST_F(ProfileWindow, OpenedAgainItShowsTheFiguresAtTheLoopTimingOfThen)
{
    open();
    window->close();
    context.LoopPeriodTicks = 5000; // the servo loop time changed meanwhile
    window->show();
    EXPECT_EQ(text("lblInfoTime"), "Time :  4  sec.");
    EXPECT_EQ(text("lblInfoVelocity"), "Velocity  :  5000  steps / sec.");
}

TEST_F(ProfileWindow, EveryAccessGoesToTheSelectedAxis)
{
    open();
    type("EditFieldNumberOfCycles", "4");
    click("btTrapezoid");
    waitForEnd();
    ASSERT_FALSE(link.axes.empty());
    EXPECT_EQ(std::count(link.axes.begin(), link.axes.end(), 2), static_cast<long>(link.axes.size()));
    EXPECT_EQ(context.LastStatus, link.otherStatusBits | MoveRoomBit);
}

} // namespace
} // namespace zephan::test
