// The gains and limits the frame shows, handed to a step response run
// without touching the drive.
#include "FrameFixture.h"

#include "drive/DriveRegisterMap.h"

#include <QTest>

using namespace zephan;
using namespace zephan::test;

namespace {

TEST_F(FrameFixture, TuningShownIsWhatWasReadOrWrittenWithoutADriveAccess)
{
    reloadFrom({{RegKp, 250},
                {RegKi, 5},
                {RegKd, 40},
                {RegKdi, 3},
                {RegILim, 7},
                {RegIFall, 2},
                {RegCnt16Off, 300},
                {RegConfig, ConfigFollowingErrorTrip | 8}});
    EXPECT_EQ(frame->tuningShown(), (TuningSnapshot{std::nullopt, 250, 5, 40, 3, 7, 2, 0, 0, TripSetting{true, 300}}));
    EXPECT_TRUE(link.log.empty());
    box("CheckBoxConfigB1")->click();
    EXPECT_EQ(frame->tuningShown().trip, (TripSetting{false, 300})) << "the trip as the check box has it";
    link.forget();

    // Each keystroke writes: what is typed is in force.
    frame->setWriteEachKeystroke(true);
    QLineEdit* kd = edit("Kd");
    kd->selectAll();
    QTest::keyClicks(kd, "100");
    link.forget();
    EXPECT_EQ(frame->tuningShown().kd, 100);
    EXPECT_TRUE(link.log.empty());

    // Written on Enter: a text still waiting is not in force.
    frame->setWriteEachKeystroke(false);
    kd->selectAll();
    QTest::keyClicks(kd, "7");
    EXPECT_EQ(frame->tuningShown().kd, 100);
    QTest::keyClick(kd, Qt::Key_Return);
    EXPECT_EQ(frame->tuningShown().kd, 7);
}

} // namespace
