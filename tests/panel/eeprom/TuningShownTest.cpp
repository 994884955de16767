// The gains and limits the frame shows, handed to a step response run
// without touching the drive.
#include "FrameFixture.h"

#include "DriveRegisterMap.h"

#include <QTest>

using namespace zephan;
using namespace zephan::test;

namespace {

TEST_F(FrameFixture, TuningShownIsWhatWasReadOrTypedWithoutADriveAccess)
{
    reloadFrom({{RegKp, 250}, {RegKi, 5}, {RegKd, 40}, {RegKdi, 3}, {RegILim, 7}, {RegIFall, 2}});
    EXPECT_EQ(frame->tuningShown(), (TuningSnapshot{std::nullopt, 250, 5, 40, 3, 7, 2, 0, 0}));
    EXPECT_TRUE(link.log.empty());

    QLineEdit* kd = edit("Kd");
    kd->selectAll();
    QTest::keyClicks(kd, "100");
    link.forget();
    EXPECT_EQ(frame->tuningShown().kd, 100);
    EXPECT_TRUE(link.log.empty());
}

} // namespace
