// One owner of the link, on the wire: a step started again and again while a
// profile run streams and records its settle is refused until the profile
// has given the link back; the bench's trace then shows no frame cut short,
// no half bit too short, and no frame of the profile after the step's move.
#include "drive/DriveRegisterMap.h"
#include "profiles/ProfileMemory.h"
#include "profiles/fmTestProfile.h"
#include "session/Session.h"
#include "steptest/fmStepResponse.h"
#include "support/RealLinkOnBench.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace zephan::test {
namespace {

constexpr int32_t OwnedAxis = 4;
constexpr int StepSize = 700;

TEST(OneOwnerOnBench, AStepClickedThroughAProfileRunWaitsForItsLastFrame)
{
    RealLinkOnBench bench;
    Session session(bench.link); // the bench opened the link; the test runs no poll
    session.context().CurrentAxis = OwnedAxis;
    ASSERT_TRUE(bench.openOnKnownDrive(OwnedAxis, session.context()));
    {
        const Lease lease = session.acquire("test", LeaseKind::Handler);
        const int32_t reg21 = lease.link().read(OwnedAxis, RegMode);
        session.context().LoopPeriodTicks = LoopPeriodTicks(loopCode(reg21));
        session.context().InterpolPoints = InterpolPoints(interpolCode(reg21));
    }
    ProfileMemory memory;
    fmTestProfile profile(session, memory);
    fmStepResponse step(session);
    profile.findChild<QLineEdit*>("EditFieldNumberOfCycles")->setText("40");
    step.findChild<QLineEdit*>("EditFieldStepSize")->setText(QString::number(StepSize));
    step.findChild<QLineEdit*>("EditFiledtNumberOfSamples")->setText("300");

    // A click every 3 ms that got through a disabled button, from the profile's
    // start until the step runs.
    int refusedWhileProfileRan = 0;
    bool profileWasRecording = false;
    QEventLoop loop;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, &loop, [&] {
        if (step.isRunning()) return;
        if (!profile.isRunning() && refusedWhileProfileRan > 0) {
            QMetaObject::invokeMethod(step.findChild<QPushButton*>("btRunStep"), "clicked");
            EXPECT_TRUE(step.isRunning()) << "once the profile has ended the step starts";
            loop.quit();
            return;
        }
        profileWasRecording |= profile.isRunning();
        QMetaObject::invokeMethod(step.findChild<QPushButton*>("btRunStep"), "clicked");
        refusedWhileProfileRan += profile.isRunning() && !step.isRunning();
    });
    profile.findChild<QPushButton*>("btRectangular")->click();
    ASSERT_TRUE(profile.isRunning());
    clicker.start(3);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    clicker.stop();
    step.stopSampling();
    ASSERT_TRUE(profileWasRecording);
    EXPECT_GT(refusedWhileProfileRan, 10);
    EXPECT_EQ(session.refusedTransactions(), 0);
    bench.link.close();

    const std::vector<TraceEntry> trace = bench.trace();
    const auto stepMove = findInTrace(
        trace, [](const TraceEntry& t) { return t.kind == 'W' && t.reg == RegMove && t.value == StepSize; });
    ASSERT_LT(stepMove, trace.size()) << "the step's move";
    for (size_t i = 0; i < trace.size(); ++i) {
        const TraceEntry& t = trace[i];
        EXPECT_NE(t.kind, 'X') << "a frame cut short at " << t.us << " us";
        if (t.kind == 'H') {
            EXPECT_EQ(healthCounter(t, "short-half-periods"), 0);
        }
        if (i > stepMove && (t.kind == 'R' || t.kind == 'W' || t.kind == 'S')) {
            // After its move the step reads its samples, then checks the drive
            // (status, model, faults, currents): nothing else, nothing written.
            EXPECT_NE(t.kind, 'W') << "frame " << i << " after the step's move";
            if (t.kind == 'R') {
                EXPECT_TRUE(t.reg == RegFollowingError || t.reg == RegModel || t.reg == RegFaults ||
                            t.reg == RegPeakCurrent || t.reg == RegILim)
                    << "frame " << i << " after the step's move reads " << t.reg;
            }
        }
    }
    // The profile's recording read the position in its settle; none of it
    // falls after the step's move (checked above), and some came before it.
    EXPECT_LT(findInTrace(trace, [](const TraceEntry& t) { return t.kind == 'R' && t.reg == RegPosition; }), stepMove);
}

} // namespace
} // namespace zephan::test
