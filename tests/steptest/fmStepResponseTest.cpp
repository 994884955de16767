/*
 * Operates the step window through its fields and buttons over a fake link, then compares the
 * calls made, the picture's pixels and the texts shown. Most tests go through one helper that
 * fills in both fields, clicks and handles events until the session's lease is returned. The fake
 * answers error reads from a repeating script, with separate values for the looks before the move,
 * and other registers from a map. Texts, script and registers last from run to run within a test,
 * so tests that need a fresh start set them again.
 */
#include "steptest/fmStepResponse.h"

#include "StepFakes.h"
#include "drive/DriveRegisterMap.h"
#include "session/Session.h"
#include "steptest/PlotPicture.h"
#include "support/NamedChild.h"
#include "support/WithoutRealtime.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace zephan;
using namespace zephan::testing;

namespace {

const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);
const QColor White(255, 255, 255);

class StepWindow : public ::testing::Test {
protected:
    StepWindow()
    {
        session.open();
        session.context().CurrentAxis = 2;
        session.context().DriveModel = 6301; // as the poll identified it
        const QTimer* poll = &session.pollTimer();
        // Lets the link note at each call whether the poll was active. The expected calls carry
        // false there, so a poll running during a step would show as a difference.
        link.pollRunning = [poll] { return poll->isActive(); };
    }
    ~StepWindow() override
    {
        // The session goes before the link, so the link must not keep a callback that points to
        // the session's timer.
        link.pollRunning = [] { return false; };
    }

    template <typename T>
    T* child(const char* name)
    {
        return test::namedChild<T>(&window, name);
    }
    QLineEdit* stepField() { return child<QLineEdit>("EditFieldStepSize"); }
    QLineEdit* countField() { return child<QLineEdit>("EditFiledtNumberOfSamples"); }
    QCheckBox* autoReverse() { return child<QCheckBox>("CheckBoxAutoReverse"); }
    PlotPicture* picture() { return child<PlotPicture>("Pic1"); }

    void run(const QString& step, const QString& count)
    {
        stepField()->setText(step);
        countField()->setText(count);
        QTest::mouseClick(child<QPushButton>("btRunStep"), Qt::LeftButton);
        // The 60 seconds are a limit for slow machines; the wait ends as soon as the lease is
        // returned. A step of 0 takes no lease, so the wait then ends at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !session.leased(); }, 60000));
    }

    // Before the move the error and the position three times (was the axis
    // at rest?) and the peak current, then the move and N reads back to back,
    // then the drive's state at the end.
    std::vector<LinkCall> expectedCalls(int32_t step, int count) const
    {
        // The script starts again at its end, and an empty one answers 0.
        const auto script = [&](int i) { return link.script.empty() ? 0 : link.script[i % link.script.size()]; };
        const auto reg = [&](int32_t r) { return link.registers.count(r) ? link.registers.at(r) : 0; };
        std::vector<LinkCall> calls;
        for (int look = 0; look < 3; ++look) {
            calls.push_back({'R', 2, RegFollowingError, 0, false});
            calls.push_back({'R', 2, RegPosition, reg(RegPosition), false});
        }
        calls.push_back({'R', 2, RegPeakCurrent, 0, false});
        calls.push_back({'W', 2, RegMove, step, false});
        for (int i = 0; i < count; ++i) calls.push_back({'R', 2, RegFollowingError, script(i), false});
        for (int32_t r : {RegModel, RegStatus, RegFaults, RegPeakCurrent, RegILim})
            calls.push_back({'R', 2, r, reg(r), false});
        return calls;
    }

    QColor pixel(int x, int y) { return picture()->image().pixelColor(x, y); }

    FakeLink link;
    Session session{link};
    fmStepResponse window{session};
};

TEST_F(StepWindow, ShowsItsControlsWithTheirTexts)
{
    EXPECT_EQ(window.windowTitle(), "Zephan - Step Response");
    EXPECT_FALSE(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    window.show();
    // The picture and its controls at a fixed size; the window around them
    // may be resized (and scrolls on a small screen).
    EXPECT_EQ(child<QWidget>("StepWindowControls")->minimumSize(), child<QWidget>("StepWindowControls")->maximumSize());

    EXPECT_EQ(child<QLabel>("Label1")->text(), "Step Size");
    EXPECT_EQ(child<QLabel>("Label2")->text(), "Numer of samples");
    EXPECT_EQ(stepField()->text(), "1000");
    EXPECT_EQ(countField()->text(), "1000");
    EXPECT_EQ(autoReverse()->text(), "Enable Auto Reverse");
    EXPECT_TRUE(autoReverse()->isChecked());
    EXPECT_EQ(child<QPushButton>("btRunStep")->text(), "Run Step");
    EXPECT_EQ(child<QPushButton>("btStepDone")->text(), "Done");

    // Plot on top filling the width; check box left, fields middle, buttons right.
    const auto x = [&](const char* name) { return child<QWidget>(name)->geometry().center().x(); };
    const auto y = [&](const char* name) { return child<QWidget>(name)->geometry().center().y(); };
    EXPECT_LT(picture()->geometry().bottom(), child<QWidget>("btRunStep")->geometry().top());
    EXPECT_LT(x("CheckBoxAutoReverse"), x("Label1"));
    EXPECT_LT(x("Label1"), x("EditFieldStepSize"));
    EXPECT_LT(x("EditFieldStepSize"), x("btRunStep"));
    EXPECT_LT(y("EditFieldStepSize"), y("EditFiledtNumberOfSamples"));
    EXPECT_LT(y("btRunStep"), y("btStepDone"));
    // Before any run the picture is blank.
    EXPECT_EQ(pixel(10, 10), White);
}

TEST_F(StepWindow, RunWritesTheMoveOnceThenReadsTheErrorNTimesWithThePollStopped)
{
    // Five samples are read, so the -20 is not reached and -57 is the furthest below zero.
    link.script = {0, 300, 800, 200, -57, -20};
    run("1000", "5");

    EXPECT_EQ(link.calls, expectedCalls(1000, 5));
    EXPECT_TRUE(session.polling());

    const QStringList lines = picture()->printed();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "Overshoot = -57 ");
    // The time depends on the machine, so its form is checked and not its value.
    EXPECT_TRUE(QRegularExpression("^Sampling time =  \\d+ ms$").match(lines[1]).hasMatch()) << lines[1].toStdString();
}

TEST_F(StepWindow, TheStatusLineSaysWhichSchedulingTheRunHad)
{
    const auto statusLine = [&] { return child<QLabel>("lblRunStatus")->text(); };
    {
        // Real-time scheduling is refused while this object lives, so the braces limit that to the
        // first run.
        const test::WithoutRealtime refused;
        run("1000", "5");
    }
    // The last line; the run's warnings above it say so too.
    EXPECT_EQ(statusLine().split('\n').last(),
              "Scheduling: normal (real-time not allowed: RLIMIT_RTPRIO is 0 and no CAP_SYS_NICE)");
    EXPECT_TRUE(statusLine().contains("normal scheduling at 0.0 ms")) << statusLine().toStdString();
    // Whether this run gets real-time scheduling depends on the machine's rights, so just the
    // start of the line is checked.
    run("-1000", "5");
    EXPECT_TRUE(statusLine().split('\n').last().startsWith("Scheduling: ")) << statusLine().toStdString();
}

TEST_F(StepWindow, FieldsAreReadLenientlyAndClamped)
{
    struct Case {
        const char* step;
        const char* count;
        int32_t move;
        int reads;
    };
    for (const Case& c : {Case{"1e3", "1 0", 1000, 10}, Case{"2.5", "3.5", 2, 4}, Case{"-99999", "0", -16383, 1},
                          Case{"99999", "junk", 16383, 1}}) {
        // Earlier calls are dropped so that the comparison covers this case's run alone.
        link.calls.clear();
        autoReverse()->setChecked(false);
        run(c.step, c.count);
        EXPECT_EQ(link.calls, expectedCalls(c.move, c.reads)) << c.step << " / " << c.count;
    }
}

TEST_F(StepWindow, LargestRunFitsItsBuffer)
{
    link.script = {1, -1};
    run("-16383", "30001");
    // 30001 samples and one move, then 7 reads before and 5 after.
    EXPECT_EQ(link.calls.size(), 30002u + 12); // and the checks before and after
    // The step is negative, so the positive samples are the ones beyond zero, and the largest is
    // 1.
    EXPECT_EQ(picture()->printed().value(0), "Overshoot =  1 ");
}

TEST_F(StepWindow, StepOfZeroDoesNothingAtAll)
{
    // Puts a plot on the picture, so that a cleared or redrawn one would be noticed below.
    run("1000", "3");
    const QImage plotted = picture()->image();
    link.calls.clear();
    session.pollTimer().stop(); // a stopped poll stays stopped: nothing ran
    QSignalSpy leases(&session, &Session::leaseTaken);

    // The text reads as 0, which is no step to make: no lease, no call, and the field is not
    // rewritten.
    run("no number", "3");

    EXPECT_TRUE(link.calls.empty());
    EXPECT_EQ(leases.count(), 0);
    EXPECT_FALSE(session.polling());
    EXPECT_EQ(picture()->image(), plotted);
    EXPECT_EQ(stepField()->text(), "no number");
}

TEST_F(StepWindow, PollRunsAfterEveryRunAlsoWhenItWasStoppedBefore)
{
    // The second and third rounds stop the poll first; the run must start it again all the same.
    for (bool pollingBefore : {true, false, false}) {
        if (!pollingBefore) session.pollTimer().stop();
        run("100", "2");
        EXPECT_TRUE(session.polling());
    }
}

TEST_F(StepWindow, AutoReverseNegatesTheStepForTheNextRun)
{
    run("-1000", "2");
    EXPECT_EQ(stepField()->text(), "1000");
    run(stepField()->text(), "2");
    EXPECT_EQ(stepField()->text(), "-1000");
    run("1e3", "2");
    EXPECT_EQ(stepField()->text(), "-1000");
    run("99999", "2");
    EXPECT_EQ(stepField()->text(), "-16383"); // back by the step that was made

    std::vector<int32_t> moves;
    for (const LinkCall& c : link.calls)
        if (c.kind == 'W') moves.push_back(c.value);
    // The second move comes from the field as the first run left it. The last is the clamped
    // 16383, not the 99999 that was typed, and its reverse is -16383.
    EXPECT_EQ(moves, (std::vector<int32_t>{-1000, 1000, 1000, 16383}));

    autoReverse()->setChecked(false);
    run("-1000", "2");
    EXPECT_EQ(stepField()->text(), "-1000");
}

// A run whose drive was lost (or garbled, or tripped) planned no return
// move: the field keeps its step and the window says why; a warning that
// leaves the figures standing (the axis was moving at the start) reverses.
TEST_F(StepWindow, AutoReverseHoldsAfterARunThatCannotBeTrusted)
{
    struct Case {
        const char* name;
        std::vector<int32_t> script;
        std::vector<int32_t> still; // the error before the move
        std::map<int32_t, int32_t> registers;
        bool reversed;
        const char* says;
    };
    // The tripped case clears a single bit of the fault mask, and that cleared bit is what gets
    // reported as a trip. The other cases change the drive's model as read at the end, or the
    // errors before the move.
    const Case cases[] = {
        {"drive gone", {500, 500, -1}, {}, {{RegModel, -1}}, false, "drive lost at"},
        {"garbled", {0}, {}, {{RegModel, 12602}}, false, "garbled at"},
        {"tripped", {0}, {}, {{RegFaults, FaultFlagsMask & ~FaultFollowingError}}, false, "tripped"},
        {"moving at the start", {-2700, 900}, {-2700, 900}, {}, true, "not at rest at the start"},
    };
    for (const Case& c : cases) {
        // Supplies the registers a new fake link starts with, so that one case's changes do not
        // carry over into the next.
        FakeLink fresh;
        link.script = c.script;
        link.still = c.still;
        link.registers = fresh.registers;
        for (const auto& [reg, value] : c.registers) link.registers[reg] = value;
        run("1000", "40");
        const QString status = child<QLabel>("lblRunStatus")->text();
        EXPECT_EQ(stepField()->text(), c.reversed ? "-1000" : "1000") << c.name;
        EXPECT_TRUE(status.contains(c.says)) << c.name << ": " << status.toStdString();
        // The sentence must be there exactly when the step was kept, so both directions are
        // checked at once.
        EXPECT_EQ(status.contains("The step was not reversed: the run cannot be trusted."), !c.reversed) << c.name;
    }
}

// The step's value lies on the bottom edge and 0 on the middle line, for
// either sign of the step; the last sample lies on the right edge.
TEST_F(StepWindow, PlotsSamplesInRedAboutABlueZeroLine)
{
    const QSize size = picture()->image().size();
    // The error is scaled by the step itself: a sample equal to the step falls on the bottom row,
    // 0 on the middle row, and one of the opposite sign above it. Dividing by the signed step
    // makes both directions look alike.
    const int right = size.width() - 1, bottom = size.height() - 1, middle = bottom / 2;
    window.show();
    for (int32_t step : {1000, -1000}) {
        link.script = {step};
        run(QString::number(step), "10");
        EXPECT_EQ(pixel(right, bottom), Red) << step;
        EXPECT_EQ(pixel(right / 2, bottom), Red) << step;
        EXPECT_EQ(pixel(0, bottom), White) << step; // x = 0 holds no sample
        EXPECT_EQ(pixel(right / 2, middle), Blue) << step;
        EXPECT_EQ(pixel(right / 2, 0), White) << step;
        // What shows on screen is the picture's image.
        EXPECT_EQ(picture()->grab().toImage().pixelColor(right, bottom), Red) << step;
    }

    link.script = {-500}; // half way up for a positive step
    run("1000", "1");
    // -500 is half of the step on the other side of zero, so it lies halfway between the middle
    // row and the top, at a quarter of the height.
    EXPECT_EQ(pixel(right, bottom / 4), Red);
    EXPECT_EQ(pixel(right - 1, bottom / 4), White); // a single point
    EXPECT_EQ(pixel(0, middle), Blue);
    EXPECT_EQ(pixel(right - 1, middle), Blue);
    // The one sample is below zero, but sample 1 takes no part in the overshoot.
    EXPECT_EQ(picture()->printed().value(0), "Overshoot =  0 ");
}

TEST_F(StepWindow, NoticeIsOnScreenBeforeTheMove)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    run("1000", "5"); // leaves a plot behind
    // Finishes paints still waiting from the first run, so the counter sees those of the second.
    QCoreApplication::processEvents();

    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            paints += e->type() == QEvent::Paint;
            // Returning false passes the event on, so the picture is still painted.
            return false;
        }
    } counter;
    picture()->installEventFilter(&counter);

    bool checked = false;
    // The link calls this as the move is written, the last moment at which the notice may appear.
    // By then it must have been painted, not merely set.
    link.onWrite = [&] {
        checked = true;
        EXPECT_GE(counter.paints, 1);
        EXPECT_EQ(picture()->printed(), QStringList{"Please wait"});
        const QImage shown = picture()->grab().toImage();
        // Every third pixel each way is enough to find a leftover line and keeps the check quick.
        for (int y = 0; y < shown.height(); y += 3)
            for (int x = 0; x < shown.width(); x += 3) {
                const QColor c = shown.pixelColor(x, y);
                ASSERT_FALSE(c == Red || c == Blue) << "old plot still shown at " << x << "," << y;
            }
    };
    run("1000", "5");
    // Without this the test would pass if the callback never ran.
    EXPECT_TRUE(checked);
}

TEST_F(StepWindow, DoneClosesAndTheSameWindowCanBeRaisedAndRunAgain)
{
    // The pointer turns null if closing deletes the window, which must not happen: it is used
    // again below.
    QPointer<fmStepResponse> guard(&window);
    window.show();
    QTest::mouseClick(child<QPushButton>("btStepDone"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(link.calls.empty()); // closing touches no drive
    EXPECT_TRUE(session.polling());

    window.show();
    window.raise();
    window.activateWindow();
    EXPECT_TRUE(window.isVisible());
    ASSERT_FALSE(guard.isNull());
    run("10", "3");
    // Three samples and the move, then the 12 reads around them.
    EXPECT_EQ(link.calls.size(), 4u + 12);
    EXPECT_TRUE(session.polling());
}

} // namespace
