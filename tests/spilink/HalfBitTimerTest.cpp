// The half-bit pacing on a counter the test moves by hand.
#include "spilink/HalfBitTimer.h"
#include "spilink/PortPins.h"

#include <gtest/gtest.h>

namespace {

// A counter that advances by one count per read, from a time the test sets.
int64_t fakeNow = 0;
int64_t fakeReads = 0;
int64_t fakeCounter()
{
    ++fakeReads;
    return fakeNow++;
}

TEST(HalfBitTicks, FollowTheCounterFrequency)
{
    struct Case {
        int64_t frequency;
        int64_t ticks;
    };
    for (const Case c : {Case{10'000'000, 60}, Case{1'000'000'000, 6000}, Case{3'579'545, 21}, Case{14'318'180, 86},
                         Case{1'000'000, 6}, Case{0, 0}}) {
        EXPECT_EQ(kelvaspi::halfBitTicksFor(c.frequency), c.ticks) << c.frequency << " Hz";
    }
}

TEST(HalfBitTimer, CalibrationTakesFrequencyThenStartCount)
{
    fakeNow = 500;
    kelvaspi::HalfBitTimer timer(fakeCounter);
    timer.calibrate(10'000'000);
    EXPECT_EQ(timer.counterFrequency(), 10'000'000);
    EXPECT_EQ(timer.halfBitTicks(), 60);
    EXPECT_EQ(timer.lastWaitEnd(), 500);
    timer.halfBitDelay();
    EXPECT_EQ(timer.lastWaitEnd(), 560);
}

// A wait ends one half bit after the previous one ended; the time spent
// between the two (the port accesses) counts toward it.
TEST(HalfBitTimer, WaitsPaceEdgesFromThePreviousWaitEnd)
{
    struct Case {
        int64_t elapsed; // counts spent between the two waits
        int64_t end;     // where the second wait ends, after the first
        int64_t reads;   // counter reads of the second wait
    };
    for (const Case c : {Case{0, 60, 61}, Case{40, 60, 21}, Case{60, 60, 1}, Case{10'000, 10'000, 1}}) {
        SCOPED_TRACE(c.elapsed);
        fakeNow = 0;
        kelvaspi::HalfBitTimer timer(fakeCounter);
        timer.calibrate(10'000'000);
        fakeNow = 1000;
        timer.halfBitDelay();
        const int64_t firstEnd = timer.lastWaitEnd();
        fakeNow = firstEnd + c.elapsed;
        fakeReads = 0;
        timer.halfBitDelay();
        EXPECT_EQ(timer.lastWaitEnd() - firstEnd, c.end);
        EXPECT_EQ(fakeReads, c.reads);
    }
}

// Two transactions 1 ms apart on a 10 MHz counter: the first wait of the
// second returns on its first look at the counter, the next one is paced.
TEST(HalfBitTimer, FirstWaitAfterAPauseReturnsAtOnce)
{
    fakeNow = 0;
    kelvaspi::HalfBitTimer timer(fakeCounter);
    timer.calibrate(10'000'000);
    for (int wait = 0; wait < 10; ++wait) timer.halfBitDelay();
    fakeNow = timer.lastWaitEnd() + 10'000;
    fakeReads = 0;
    timer.halfBitDelay();
    EXPECT_EQ(fakeReads, 1);
    const int64_t firstEnd = timer.lastWaitEnd();
    timer.halfBitDelay();
    EXPECT_EQ(timer.lastWaitEnd() - firstEnd, 60);
}

// An edge written more than 1 us (10 counts) after its wait ended was held
// up between the wait and the port: the next wait ends 5 us (50 counts) after
// the edge's write, never sooner.
TEST(HalfBitTimer, LateEdgeKeepsTheNextHalfBitAtFiveMicroseconds)
{
    struct Case {
        int64_t edgeWrittenAfter; // counts from the wait's end to the end of the edge's write
        int64_t nextEnd;          // where the next wait ends, after the first wait's end
    };
    for (const Case c : {Case{3, 60}, Case{10, 60}, Case{11, 61}, Case{250, 300}}) {
        SCOPED_TRACE(c.edgeWrittenAfter);
        fakeNow = 0;
        kelvaspi::HalfBitTimer timer(fakeCounter);
        timer.calibrate(10'000'000);
        fakeNow = 1000;
        timer.halfBitDelay();
        const int64_t waitEnd = timer.lastWaitEnd();
        fakeNow = waitEnd + c.edgeWrittenAfter;
        timer.clockEdgeWritten();
        timer.halfBitDelay();
        EXPECT_EQ(timer.lastWaitEnd() - waitEnd, c.nextEnd);
    }
}

TEST(HalfBitTimer, ZeroFrequencyNeverWaits)
{
    fakeNow = 0;
    kelvaspi::HalfBitTimer timer(fakeCounter);
    timer.calibrate(0);
    fakeReads = 0;
    for (int wait = 0; wait < 5; ++wait) timer.halfBitDelay();
    EXPECT_EQ(fakeReads, 5);
}

TEST(SelectAxisPins, AxesOneToFourHavePinsOthersKeepThePreviousPair)
{
    kelvaspi::PortPins pins;
    struct Case {
        int32_t axis;
        int32_t result;
        uint16_t dataMask, clockMask;
    };
    const Case cases[] = {
        {3, 0, 0x10, 0x20}, {5, -1, 0x10, 0x20}, {0, -1, 0x10, 0x20}, {-1, -1, 0x10, 0x20},
        {1, 0, 0x01, 0x02}, {2, 0, 0x04, 0x08},  {4, 0, 0x40, 0x80},  {7, -1, 0x40, 0x80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axis);
        EXPECT_EQ(pins.selectAxisPins(c.axis), c.result);
        EXPECT_EQ(pins.selected().dataMask, c.dataMask);
        EXPECT_EQ(pins.selected().clockMask, c.clockMask);
    }
}

} // namespace
