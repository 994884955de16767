// A run's record: the capture's time stamps, the record made of its buffers,
// the error between samples and the gains' label.
#include "steptest/StepRecord.h"
#include "steptest/StepCapture.h"

#include "drive/DriveRegisterMap.h"
#include "support/RecordingLink.h"

#include <gtest/gtest.h>

using namespace zephan;

namespace {

// Each read takes 250 us, the move 1 ms, on a clock that only the link moves on.
int64_t fakeNow = 0;
// Counts in nanoseconds: the 250000 added per read is 250 us. The time is shared by the tests in
// this file, so one that expects absolute stamps sets it first.
int64_t fakeClock() { return fakeNow; }
uint32_t fixedTick() { return 7; }

// Each read answers 10 more than the last.
void answerSlowly(zephan::test::RecordingLink& link)
{
    link.onRead = [&link](zephan::test::LinkCall& read) {
        fakeNow += 250000;
        // The read being answered is not in the count yet, so the first answer is 10.
        read.value = (link.count('R') + 1) * 10;
    };
    link.onWrite = [](const zephan::test::LinkCall&) { fakeNow += 1000000; };
}

TEST(StepCaptureStamps, EachSampleIsStampedRightAfterItsReadAndTheMoveAtIndexZero)
{
    // Starting off zero tells absolute stamps from times counted from the move.
    fakeNow = 5;
    zephan::test::RecordingLink link;
    answerSlowly(link);
    // Six slots: index 0 for the move, four samples and a spare one, whose -1 must survive in the
    // stamps.
    std::vector<int16_t> samples(6, 0);
    std::vector<int64_t> stamps(6, -1);
    captureStep(link, 1, 100, 4, samples, fixedTick, stamps, fakeClock);
    EXPECT_EQ(stamps, (std::vector<int64_t>{1000005, 1250005, 1500005, 1750005, 2000005, -1}));

    // Times count from the move's stamp: (1250005 - 1000005) ns = 0.25 ms. Slot 0 is no sample and
    // is dropped.
    const StepRecord r = makeStepRecord(samples, stamps, 4);
    EXPECT_EQ(r.error, (std::vector<int16_t>{10, 20, 30, 40}));
    EXPECT_EQ(r.timeMs, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
}

TEST(StepCaptureStamps, AStampBufferTooShortIsLeftAlone)
{
    zephan::test::RecordingLink link;
    answerSlowly(link);
    std::vector<int16_t> samples(6, 0);
    // Five samples and the move need six stamps. With four slots none is written, not even those
    // that would fit, and the run still makes its five reads.
    std::vector<int64_t> stamps(4, -1);
    captureStep(link, 1, 100, 5, samples, fixedTick, stamps, fakeClock);
    EXPECT_EQ(link.count('R'), 5);
    EXPECT_EQ(stamps, (std::vector<int64_t>(4, -1)));
}

TEST(StepRecord, ErrorBetweenSamplesLiesOnTheLineJoiningThem)
{
    StepRecord r;
    r.timeMs = {1, 2, 4};
    // Uneven spacing makes the weighting show: t = 3 is midway between 2 and 4, giving -50. The
    // end points belong to the range; outside it there is no value.
    r.error = {100, -100, 0};
    struct Case {
        double t;
        std::optional<double> error;
    };
    for (const Case& c :
         {Case{1, 100}, Case{1.5, 0}, Case{3, -50}, Case{4, 0}, Case{0.5, std::nullopt}, Case{4.5, std::nullopt}})
        EXPECT_EQ(errorAt(r, c.t), c.error) << c.t;
    EXPECT_EQ(errorAt(StepRecord{}, 1), std::nullopt);
}

TEST(StepRecord, LabelNamesTheGains)
{
    EXPECT_EQ(gainsLabel(TuningSnapshot{{}, 100, 0, 100, 3, 5, 2, 5000, 4, {}}), "Kp 100  Ki 0  Kd 100  Kdi 3");
    EXPECT_EQ(gainsLabel(std::nullopt), "gains unknown");
}

TEST(StepRecord, LabelsNameTheLoopTheTripAndTheSign)
{
    TuningSnapshot t{{}, 100, 0, 100, 3, 5, 2, 5000, 4, {}};
    EXPECT_EQ(effectiveLoopLabel(t), "4 ms (1 ms x 4)");
    EXPECT_EQ(tripLabel(t), "unknown");
    // 5000 ticks made 1 ms above, so 625 are 0.125 ms.
    t.loopPeriodTicks = 625;
    t.interpolPoints = 1;
    t.trip = TripSetting{true, 250};
    EXPECT_EQ(effectiveLoopLabel(t), "0.125 ms (0.125 ms x 1)");
    EXPECT_EQ(tripLabel(t), "on at 250");
    t.trip->enabled = false;
    EXPECT_EQ(tripLabel(t), "off");
    t.interpolPoints = 0; // before a drive was identified
    EXPECT_EQ(effectiveLoopLabel(t), "loop unknown");
    EXPECT_EQ(effectiveLoopLabel(std::nullopt), "loop unknown");
    EXPECT_EQ(tripLabel(std::nullopt), "unknown");
    EXPECT_EQ(signedText(1000), "+1000");
    EXPECT_EQ(signedText(-20), "-20");
    EXPECT_EQ(signedText(0), "0");
}

} // namespace
