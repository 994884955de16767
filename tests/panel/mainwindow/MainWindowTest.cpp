// The main window: load, the poll and its three states, the status texts,
// axis and interface selection, the tool windows and the way out.
#include "PanelFixture.h"

#include "profiles/fmTestProfile.h"
#include "steptest/fmStepResponse.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

using namespace zephan;
using namespace zephan::test;

namespace {

// Compared as a whole vector with what one poll read, so a register added, dropped or moved in
// that tick fails the tests that use it. The model, register 56, comes first because its value
// decides whether the rest is read at all.
const std::vector<int32_t> ReloadingTick = {56, 18, 34, 36, 38, 25, 27, 26, 19, 46, 21, 22,
                                            28, 72, 40, 42, 44, 20, 24, 50, 52, 23, 17};

// isHidden() tells whether the widget itself was hidden. isVisible() would be false in most of
// these tests, because they never show the main window.
bool frameShown(const Panel& p) { return !p.child<QGroupBox>("FrameStatus")->isHidden(); }
bool statusLineShown(const Panel& p) { return !p.child<QLabel>("lblStatus")->isHidden(); }

// Building the panel must open the link and do nothing else on it: the lone 'O' call proves that
// no register is read before the first tick. ReloadPending starts true, which makes that first
// tick the long one.
TEST(MainWindow, LoadOpensTheLinkAndArmsThePoll)
{
    Panel p;
    EXPECT_EQ(p.link.calls, (std::vector<LinkCall>{{'O'}}));
    EXPECT_EQ(p.context.CurrentAxis, 4);
    EXPECT_TRUE(p.context.ReloadPending);
    EXPECT_EQ(p.context.DriveModel, 0);
    EXPECT_EQ(p.context.ComndShadow, 0);
    EXPECT_EQ(p.context.LoopPeriodTicks, 0);
    EXPECT_EQ(p.context.LastStatus, 0);
    EXPECT_TRUE(p.timer1()->isActive());
    EXPECT_EQ(p.interval(), 100);
    EXPECT_EQ(p.window->windowTitle().toStdString(), "Zephan (ver.051026)");
    EXPECT_TRUE(frameShown(p));
    EXPECT_FALSE(statusLineShown(p));
    EXPECT_EQ(p.child<QGroupBox>("FrameStatus")->title().toStdString(), "StatusFrame");
    EXPECT_EQ(p.text("lblDRO"), "000000000000");
    EXPECT_EQ(p.text("lblStatus0"), "???");
    EXPECT_TRUE(p.child<QRadioButton>("OptionAxis4")->isChecked());
    EXPECT_TRUE(p.child<QRadioButton>("OptionPX4N")->isChecked());
    // These axes are out of reach while OptionPX4N is the checked interface; choosing OptionPX7N
    // enables them.
    for (const char* name : {"OptionAxis5", "OptionAxis6", "OptionAxis7"})
        EXPECT_FALSE(p.child<QRadioButton>(name)->isEnabled()) << name;
}

TEST(MainWindow, ReloadingTickReadsTwentyThreeRegistersInOrderThenNormalTicksEleven)
{
    Panel p;
    putDrive(p.link, 4, 6301, 3);
    // Registers that are not set read 0, so 26 here is the one configuration value behind the loop
    // and buffer texts expected below.
    p.link.set(4, 21, 26);
    // Drops the recorded open. Its axis field is 0, so it would fail the check below that the
    // calls went to axis 4.
    p.link.calls.clear();

    p.window->poll();
    EXPECT_EQ(p.link.readRegisters(), ReloadingTick);
    EXPECT_EQ(p.link.count('W'), 0);
    for (const auto& c : p.link.calls) EXPECT_EQ(c.axis, 4);
    EXPECT_EQ(p.child<QGroupBox>("FrameStatus")->title().toStdString(), "D6301 rev: 3");
    EXPECT_TRUE(frameShown(p));
    EXPECT_FALSE(statusLineShown(p));
    EXPECT_EQ(p.text("lblStatus"), "");
    EXPECT_FALSE(p.context.ReloadPending);
    EXPECT_EQ(p.interval(), 100);
    // EXPECT_EQ compares doubles exactly, so the scale factors must be these very constants and
    // not results that carry a rounding error.
    EXPECT_EQ(p.context.VoltsPerCount, 0.11);
    EXPECT_EQ(p.context.AmpsPerCount, 0.2);
    EXPECT_EQ(p.context.LoopPeriodTicks, 5000);
    EXPECT_EQ(p.context.InterpolPoints, 4);
    EXPECT_EQ(p.text("lblStatus9"), "Efective Loop: 4 ms");
    EXPECT_EQ(p.text("lblStatus10"), "SPI Buffer: 64 ms");

    // The log is cleared once for two polls: their reads must be the short list twice over, which
    // shows that the reload does not come back by itself.
    p.link.calls.clear();
    p.window->poll();
    p.window->poll();
    std::vector<int32_t> twoTicks = NormalTick;
    twoTicks.insert(twoTicks.end(), NormalTick.begin(), NormalTick.end());
    EXPECT_EQ(p.link.readRegisters(), twoTicks);
    EXPECT_EQ(p.link.count('W'), 0);
}

// Model values 0 and -1 both mean that no drive answers. The tick stops after register 56, the
// poll slows to 1000 ms and a reload is armed, so a drive that appears later is read in full. This
// state is not a communication error and leaves the count at 0.
TEST(MainWindow, NoDriveHidesTheFrameSlowsThePollAndClearsThePanel)
{
    for (int32_t none : {0, -1}) {
        Panel p;
        // Set before connect(), whose poll fills the editors, so that the 0 expected at the end
        // proves a clearing and not a field that was empty all along.
        p.link.set(4, 34, 500);
        p.connect();
        ASSERT_EQ(p.child<QLineEdit>("EditFieldKp")->text().toStdString(), "500");
        p.link.set(4, 56, none);

        p.window->poll();
        EXPECT_EQ(p.link.readRegisters(), std::vector<int32_t>{56}) << none;
        EXPECT_EQ(p.link.count('W'), 0);
        EXPECT_FALSE(frameShown(p));
        EXPECT_TRUE(statusLineShown(p));
        EXPECT_EQ(p.text("lblStatus"), "Drive Not Found");
        EXPECT_EQ(p.interval(), 1000);
        EXPECT_TRUE(p.context.ReloadPending);
        EXPECT_EQ(p.window->commsErrorCount(), 0);
        EXPECT_EQ(p.text("lblStatus8"), "SPI comms Errors = 0");
        EXPECT_EQ(p.child<QLineEdit>("EditFieldKp")->text().toStdString(), "0");
        EXPECT_EQ(p.child<QScrollBar>("ScrollBarKp")->value(), 0);
    }
}

// A model that is neither known nor one of the two no-drive values counts as a garbled read. Such
// a tick reads nothing beyond register 56, hides the frame and adds one to the error count.
TEST(MainWindow, GarbledModelShowsTheValueAndCountsUntilNoDrive)
{
    // The value is printed with a sign column: 12345 gives "Reset 12345" with a space, -5 gives
    // "Reset-5" without one. The values 1 and -2 lie right beside the no-drive values 0 and -1.
    const struct {
        int32_t value;
        const char* line;
    } garbled[] = {
        {12345, "SPI comms error - SPI Reset 12345"}, {-5, "SPI comms error - SPI Reset-5"},
        {1, "SPI comms error - SPI Reset 1"},         {32767, "SPI comms error - SPI Reset 32767"},
        {-2, "SPI comms error - SPI Reset-2"},
    };
    // One panel serves all five values, so the count runs from 1 to 5 instead of starting again.
    Panel p;
    int32_t count = 0;
    for (const auto& g : garbled) {
        p.link.set(4, 56, g.value);
        p.link.calls.clear();
        p.window->poll();
        EXPECT_EQ(p.text("lblStatus"), g.line);
        // The increment happens here, once, since the macro evaluates its arguments a single time;
        // the label check below relies on the new value.
        EXPECT_EQ(p.window->commsErrorCount(), ++count);
        EXPECT_EQ(p.text("lblStatus8"), "SPI comms Errors = " + std::to_string(count));
        EXPECT_FALSE(frameShown(p));
        EXPECT_EQ(p.interval(), 1000);
        EXPECT_TRUE(p.context.ReloadPending);
        EXPECT_EQ(p.link.readRegisters(), std::vector<int32_t>{56});
    }

    // The count survives a known model and is shown once the frame is back.
    Panel q;
    q.link.set(4, 56, 999);
    for (int i = 0; i < 3; ++i) q.window->poll();
    putDrive(q.link, 4, 6303, 1);
    q.window->poll();
    EXPECT_TRUE(frameShown(q));
    EXPECT_EQ(q.text("lblStatus8"), "SPI comms Errors = 3");
    EXPECT_EQ(q.interval(), 100);
    // A model of 0 is what resets the count: it falls from 3 to 0, and the next garbled read
    // counts as 1 again.
    q.link.set(4, 56, 0);
    q.window->poll();
    EXPECT_EQ(q.window->commsErrorCount(), 0);
    q.link.set(4, 56, 999);
    q.window->poll();
    EXPECT_EQ(q.window->commsErrorCount(), 1);
}

// Traces raw register values to the label texts. Currents and voltages are counts times the factor
// of the model: 7 * 0.2 = 1.4 A and 218 * 0.23 = 50.14 V. Model 6304 has factors of 0, and -300
// must still show as "0", although -300 * 0.0 is a negative zero in floating point.
TEST(MainWindow, LiveStatusTexts)
{
    // In register 23 a cleared bit reports a condition: 31 gives no text, 30 clears bit 0 and
    // gives the first one. Bits above the lowest five are ignored, so 224 reads like 0 and lists
    // all five.
    const QString allFaults = " No Motor Supply,  Following Error trip,  Encoder fault trip, "
                              " Over-Current condition,  Over-Voltage trip,";
    const struct {
        int32_t model;
        int32_t reg;
        int32_t value;
        const char* label;
        QString text;
    } cases[] = {
        {6301, 72, -123, "lblDRO", "-0000000123"},
        {6301, 72, 45, "lblDRO", "0000000045"},
        {6301, 72, 2147483647, "lblDRO", "2147483647"},
        {6301, 40, 7, "lblStatus1", "Following Error = 000007"},
        {6301, 40, -45, "lblStatus1", "Following Error = -000045"},
        {6301, 42, 12, "lblStatus2", "Peak Error CW   = 000012"},
        {6301, 44, -3, "lblStatus3", "Peak Error CCW  = -000003"},
        {6301, 20, 7, "lblStatus4", "Motor Current = 1.4 Amps"},
        {6301, 24, 255, "lblStatus5", "Peak Current  = 51 Amps"},
        {6302, 50, 218, "lblStatus6", "Motor Voltage = 50.14 Volts"},
        {6303, 52, 100, "lblStatus7", "Peak Voltage  = 11 Volts"},
        {6304, 20, 200, "lblStatus4", "Motor Current = 0 Amps"},
        {6304, 50, -300, "lblStatus6", "Motor Voltage = 0 Volts"},
        {6301, 23, 31, "lblStatus0", ""},
        {6301, 23, 30, "lblStatus0", " No Motor Supply, "},
        {6301, 23, 0, "lblStatus0", allFaults},
        {6301, 23, 224, "lblStatus0", allFaults},
    };
    for (const auto& c : cases) {
        Panel p;
        putDrive(p.link, 4, c.model, 1);
        // Must follow putDrive(), which itself sets register 23 to 31 and would overwrite the
        // fault cases.
        p.link.set(4, c.reg, c.value);
        p.window->poll();
        EXPECT_EQ(p.child<QLabel>(c.label)->text(), c.text) << c.model << " reg " << c.reg << " = " << c.value;
    }
}

// Both values are replaced on each tick, not accumulated. The flags keep the low five bits, so 255
// becomes 31 and then 226 becomes 2; the status from register 17 is kept whole, as 200 shows.
TEST(MainWindow, FaultFlagsAndLastStatusFollowEachTick)
{
    Panel p;
    p.connect();
    p.link.set(4, 23, 255);
    p.link.set(4, 17, 8);
    p.window->poll();
    EXPECT_EQ(p.context.FaultFlags, 31);
    EXPECT_EQ(p.context.LastStatus, 8);
    p.link.set(4, 23, 226);
    p.link.set(4, 17, 200);
    p.window->poll();
    EXPECT_EQ(p.context.FaultFlags, 2);
    EXPECT_EQ(p.context.LastStatus, 200);
}

// The sign is dropped first and the result is then limited to the editor's range: -100 shows as
// 100, -32768 has the magnitude 32768 and stops at 32767, and 200 stops at 15 for Kdi.
TEST(MainWindow, ReloadShowsMagnitudesWithinTheEditorRanges)
{
    Panel p;
    p.link.set(4, 34, -100);
    p.link.set(4, 36, -32768);
    p.link.set(4, 25, 200);
    p.connect();
    EXPECT_EQ(p.child<QScrollBar>("ScrollBarKp")->value(), 100);
    EXPECT_EQ(p.child<QLineEdit>("EditFieldKp")->text().toStdString(), "100");
    EXPECT_EQ(p.child<QScrollBar>("ScrollBarKi")->value(), 32767);
    EXPECT_EQ(p.child<QScrollBar>("ScrollBarKdi")->value(), 15);
}

// Choosing an axis sends a single write to register 28 of the new axis: the command bits last
// read, with 8 added. With no bits that is 8, with 32 it is 40. It reads nothing by itself; it
// arms a reload and slows the poll to 1000 ms.
TEST(MainWindow, AxisChangeResetsTheNewAxisWithTheLastCommandBits)
{
    Panel fresh; // no command bits shown yet
    fresh.link.calls.clear();
    fresh.child<QRadioButton>("OptionAxis2")->click();
    EXPECT_EQ(fresh.link.calls, (std::vector<LinkCall>{{'W', 2, 28, 8}}));
    EXPECT_EQ(fresh.context.CurrentAxis, 2);
    EXPECT_EQ(fresh.interval(), 1000);
    EXPECT_TRUE(fresh.context.ReloadPending);

    Panel p;
    // Set before connect(), because the reload is what copies register 28 into ComndShadow.
    p.link.set(4, 28, 32);
    p.connect(6302, 2);
    EXPECT_EQ(p.context.VoltsPerCount, 0.23);
    EXPECT_EQ(p.context.AmpsPerCount, 0.2);
    putDrive(p.link, 1, 6304, 1);
    p.child<QRadioButton>("OptionAxis1")->click();
    EXPECT_EQ(p.link.calls, (std::vector<LinkCall>{{'W', 1, 28, 40}}));
    // The added 8 goes out on the link but is not kept in the shadow.
    EXPECT_EQ(p.context.ComndShadow, 32);

    // The next poll identifies the drive on the new axis afresh.
    p.link.calls.clear();
    p.window->poll();
    EXPECT_EQ(p.link.readRegisters(), ReloadingTick);
    for (const auto& c : p.link.calls) EXPECT_EQ(c.axis, 1);
    // The factors 0.23 and 0.2 of the previous axis must not survive, or the new drive's readings
    // would be scaled with them.
    EXPECT_EQ(p.context.VoltsPerCount, 0.0);
    EXPECT_EQ(p.context.AmpsPerCount, 0.0);
    EXPECT_EQ(p.child<QGroupBox>("FrameStatus")->title().toStdString(), "D6304 rev: 1");
}

// Switching to a four-axis interface neither moves the selection nor touches the link: axis 6
// stays checked and current although its button is disabled.
TEST(MainWindow, InterfaceChoiceOnlyEnablesOrDisablesTheUpperAxes)
{
    Panel p;
    p.child<QRadioButton>("OptionPX7N")->click();
    for (const char* name : {"OptionAxis5", "OptionAxis6", "OptionAxis7"})
        EXPECT_TRUE(p.child<QRadioButton>(name)->isEnabled()) << name;
    p.child<QRadioButton>("OptionAxis6")->click();
    ASSERT_EQ(p.context.CurrentAxis, 6);

    for (const char* fourAxes : {"OptionPX4N", "OptionPX4I"}) {
        p.link.calls.clear();
        p.child<QRadioButton>(fourAxes)->click();
        for (const char* name : {"OptionAxis5", "OptionAxis6", "OptionAxis7"})
            EXPECT_FALSE(p.child<QRadioButton>(name)->isEnabled()) << fourAxes << " " << name;
        EXPECT_TRUE(p.child<QRadioButton>("OptionAxis6")->isChecked());
        EXPECT_EQ(p.context.CurrentAxis, 6);
        EXPECT_TRUE(p.link.calls.empty());
        // Enables the upper axes again, so the second four-axis choice starts from the same state
        // as the first.
        p.child<QRadioButton>("OptionPX7N")->click();
    }
}

// A lease stops the timer as long as it is held, and poll() itself also refuses to read, which
// covers a tick already on its way. Releasing the lease starts the timer again.
TEST(MainWindow, PollRunsOnAPreciseTimerAndWaitsWhileALeaseIsHeld)
{
    Panel p;
    EXPECT_EQ(p.timer1()->timerType(), Qt::PreciseTimer);
    putDrive(p.link, 4, 6301, 3);
    // No direct poll() here: the wait runs the event loop, so it is the real timer that must bring
    // the first tick.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.context.ReloadPending; }, 10000));
    EXPECT_EQ(p.interval(), 100);
    EXPECT_EQ(p.link.count('W'), 0);

    {
        // The lease is released when this block ends, so the checks after the closing brace see
        // the poll resumed.
        const Lease run = p.session.acquire("run", LeaseKind::Run);
        ASSERT_TRUE(run);
        EXPECT_FALSE(p.timer1()->isActive());
        p.link.calls.clear();
        p.window->poll(); // a tick that slipped through reads nothing
        EXPECT_TRUE(p.link.calls.empty());
        // Changed while the lease is held, so the slow interval checked below can come only from a
        // poll after the release.
        p.link.set(4, 56, 0);
    }
    EXPECT_TRUE(p.timer1()->isActive());
    p.window->poll();
    EXPECT_EQ(p.interval(), 1000);
    EXPECT_TRUE(p.timer1()->isActive());
}

// During a run the panel is refreshed by refreshOnRun(), which spreads its reads thinly: of 16
// calls, the 4th and 16th read register 72 and the 8th reads register 40. The others, the 12th
// included, leave the link alone.
TEST(MainWindow, ShowsTheLiveReadsOfARun)
{
    Panel p;
    p.connect();
    // Both values are set after connect() has polled, so the labels can get them only through the
    // reads of the run.
    p.link.set(4, 72, -5);
    p.link.set(4, 40, 9);
    const Lease run = p.session.acquire("run", LeaseKind::Run);
    for (int call = 1; call <= 16; ++call) {
        p.link.calls.clear();
        p.session.refreshOnRun();
        const std::vector<int32_t> expected = call == 4 || call == 16 ? std::vector<int32_t>{72}
                                              : call == 8             ? std::vector<int32_t>{40}
                                                                      : std::vector<int32_t>{};
        EXPECT_EQ(p.link.readRegisters(), expected) << "call " << call;
        EXPECT_EQ(p.link.count('W'), 0);
    }
    EXPECT_EQ(p.text("lblDRO"), "-0000000005");
    EXPECT_EQ(p.text("lblStatus1"), "Following Error = 000009");
}

// The labels must drop to zero without a poll: the link sees two writes and no read, so the panel
// has to follow the clearing itself.
TEST(MainWindow, ShowsThePeakErrorsClearedByARun)
{
    Panel p;
    // Puts 77 in the label through the poll in connect(), so the zeros expected later are a real
    // change.
    p.link.set(4, 42, 77);
    p.connect();
    const Lease run = p.session.acquire("run", LeaseKind::Run);
    p.session.clearPeakErrors();
    EXPECT_EQ(p.link.calls, (std::vector<LinkCall>{{'W', 4, 42, 0}, {'W', 4, 44, 0}}));
    EXPECT_EQ(p.text("lblStatus2"), "Peak Error CW   = 000000");
    EXPECT_EQ(p.text("lblStatus3"), "Peak Error CCW  = 000000");
}

// The windows are made at the first click and kept. Closing one merely hides it, so the same
// pointer is valid and visible again after the next click.
TEST(MainWindow, ToolWindowsOpenOnceAndComeToTheFront)
{
    Panel p;
    p.child<QPushButton>("btTestProfile")->click();
    fmTestProfile* profile = p.window->testProfileWindow();
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(profile->isVisible());
    p.child<QPushButton>("btTestProfile")->click();
    EXPECT_EQ(p.window->testProfileWindow(), profile);
    EXPECT_EQ(p.window->findChildren<fmTestProfile*>().size(), 1);

    p.child<QPushButton>("btStepResp")->click();
    fmStepResponse* step = p.window->stepResponseWindow();
    ASSERT_NE(step, nullptr);
    step->close();
    p.child<QPushButton>("btStepResp")->click();
    EXPECT_EQ(p.window->stepResponseWindow(), step);
    EXPECT_TRUE(step->isVisible());
    EXPECT_EQ(p.window->findChildren<fmStepResponse*>().size(), 1);
}

// Exit closes three windows but the link once, and a later close() must not close it again. The
// tool windows are hidden, not destroyed, which is why they can still be asked for their
// visibility.
TEST(MainWindow, ExitClosesTheToolWindowsAndTheLinkOnce)
{
    Panel p;
    p.window->show();
    p.child<QPushButton>("btTestProfile")->click();
    p.child<QPushButton>("btStepResp")->click();
    p.link.calls.clear();

    p.child<QPushButton>("btExit")->click();
    EXPECT_FALSE(p.window->testProfileWindow()->isVisible());
    EXPECT_FALSE(p.window->stepResponseWindow()->isVisible());
    EXPECT_EQ(p.link.count('C'), 1);
    EXPECT_FALSE(p.timer1()->isActive());

    p.window->close(); // no second close of the link
    EXPECT_EQ(p.link.count('C'), 1);
}

// The same way out, taken through the window's own close instead of the button. The step response
// window was never made here, so it is not queried.
TEST(MainWindow, ClosingTheWindowClosesTheToolWindowsAndTheLinkOnce)
{
    Panel p;
    p.window->show();
    p.child<QPushButton>("btTestProfile")->click();
    p.link.calls.clear();

    p.window->close();
    EXPECT_FALSE(p.window->testProfileWindow()->isVisible());
    EXPECT_EQ(p.link.count('C'), 1);
    EXPECT_FALSE(p.timer1()->isActive());
}

} // namespace

// The window's fixed size leaves every frame the room it asks for, with the
// status frame shown or not: nothing squeezes the options or the editors.
TEST(MainWindow, EveryFrameGetsItsRoomWhateverTheStatusFrameShows)
{
    Panel p;
    p.window->show();
    // The drive comes first, so that the second pass really hides a status frame that was shown.
    for (const bool drive : {true, false}) {
        if (drive)
            p.connect();
        else {
            // Model 0 is the no-drive value, so the next poll hides the status frame.
            putDrive(p.link, 4, 0, 0);
            p.window->poll();
        }
        // Qt posts layout changes as events. They are delivered here, for all receivers, so that
        // the heights below are the new ones and not those from before the frame was shown or
        // hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        EXPECT_EQ(frameShown(p), drive);
        for (const char* name : {"Frame1", "Frame3", "Frame2", "FrameStatus"}) {
            const auto* frame = p.child<QGroupBox>(name);
            EXPECT_GE(frame->height(), frame->minimumSizeHint().height()) << name << (drive ? ", drive" : ", no drive");
        }
    }
}
