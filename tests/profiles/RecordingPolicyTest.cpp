// How much the recording may read between feeds: the policy as a table, and
// the recorder on a simulated drive whose buffer drains in simulated time.
#include "profiles/RecordingPolicy.h"
#include "drive/DriveRegisterMap.h"
#include "profiles/ProfileRecorder.h"
#include "profiles/RectangularProfile.h"
#include "profiles/SinusoidalProfile.h"
#include "profiles/TrapezoidalProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace zephan::test {
namespace {

const LinkFrameCosts Wire{0.28, 0.09};

TEST(RecordingPolicy, ReadsEndBeforeTheNextFeedAndLeaveTheBufferItsFeed)
{
    struct Case {
        double loopMs;
        int moves;
        double untilFeedMs;
        LinkFrameCosts costs;
        int reads;
    };
    const Case cases[] = {
        {4, 16, 8.9, Wire, 31},  // factory loop, full buffer: the tick's free time decides
        {4, 16, 100, Wire, 155}, // no tick ahead: the buffer decides (60 - 0.46 - 16 ms reserved)
        {4, 6, 9.0, Wire, 12},   // 20 ms covered: only what lies above the quarter buffer kept
        {4, 5, 9.0, Wire, 0},    // 16 ms covered: all of it is the reserve
        {1, 15, 6.0, Wire, 21},        {1, 8, 6.0, Wire, 9}, // 7 ms covered: reads until 4 ms are left
        {1, 3, 6.0, Wire, 0},                                // 2 ms covered: the feed first
        {1, 16, 6.0, {0.42, 0.09}, 0},                       // a slow link: a move and its status take over half a loop
        {0.5, 16, 9.0, Wire, 0},                             // 0.37 ms of every 0.5 ms loop go to feeding: no reads
        {4, 1, 9.0, Wire, 0},                                // the move running may be nearly done
        {4, 0, 9.0, Wire, 0},          {4, 16, -1.0, Wire, 0}, // the feed is already due
        {4, 16, 9.0, {0, 0.09}, 0},                            // cost not yet known
        {0, 16, 9.0, Wire, 0},                                 // loop timing not known
    };
    for (const Case& c : cases) {
        const int reads = errorReadsBeforeFeeding({c.loopMs, c.moves, c.untilFeedMs}, c.costs);
        EXPECT_EQ(reads, c.reads) << c.loopMs << " ms x " << c.moves << ", feed in " << c.untilFeedMs;
        if (reads > 0) {
            const double feed = c.costs.statusReadMs * 2 + c.costs.registerReadMs;
            EXPECT_LE(reads * c.costs.registerReadMs, c.untilFeedMs);
            EXPECT_LE(reads * c.costs.registerReadMs + feed + reserveMs(c.loopMs), (c.moves - 1) * c.loopMs);
        }
    }
}

// A drive on simulated time: every frame advances the clock by its wire
// time, the buffer gives up one move per effective loop, and a move written
// after the buffer ran dry (the stream going on) is an underrun.
class SimulatedDrive final : public ProfileDrive, public ProfileProbe {
public:
    explicit SimulatedDrive(double loopMs) : loopMs(loopMs) {}

    double loopMs;
    double now = 0;
    double dryAt = -1; // when the buffer runs out of moves; -1 before the first
    int underruns = 0;
    int errorReads = 0;

    int inBuffer() const { return dryAt < now ? 0 : int(std::ceil((dryAt - now) / loopMs)); }
    int32_t readStatus() override
    {
        now += 0.09;
        return inBuffer() < MoveBufferEntries ? MoveRoomBit : 0;
    }
    int32_t writeMove(int64_t) override
    {
        now += 0.282;
        if (dryAt >= 0 && dryAt < now) ++underruns;
        dryAt = std::max(dryAt, now) + loopMs;
        return readStatus();
    }
    int32_t readFollowingError() override
    {
        now += 0.282;
        ++errorReads;
        return 0;
    }
    int32_t readPosition() override
    {
        now += 0.474;
        return 0;
    }
};

struct RunResult {
    int underruns;
    int errorReads;
    double lateTicks;
    double runMs;
};

// Ticks from a precise timer (10 ms unless given; the process stalls
// `stallMs` before the 50th), each feeding the buffer and, when recording,
// handing the rest of its time to the recorder. A tick that begins after its
// due time is late.
RunResult runTrapezoid(double loopMs, bool record, double stallMs = 0, double tickMs = 10.0,
                       ProfileRecord* kept = nullptr)
{
    SimulatedDrive drive(loopMs);
    ProfileRecorder recorder(drive, drive, [&] { return drive.now; });
    ProfileState s;
    s.ProfileCycles = 1000;
    s.StepsPerLoop = 20;
    s.AccelPerLoop = 0.5;
    if (record) recorder.start(ProfileKind::Trapezoidal, loopMs, s);
    int late = 0;
    double due = 0;
    for (int tick = 0; tick < 100000; ++tick) {
        late += drive.now > due + 1e-9;
        drive.now = std::max(drive.now, due) + (tick == 50 ? stallMs : 0);
        const double fired = drive.now;
        if (trapezoidalTick(s, recorder) != TickOutcome::Running) break;
        recorder.sampleBeforeNextFeed(tickMs);
        due += tickMs; // the timer's next due time, or a period on when it was missed
        if (due < fired) due = fired + tickMs;
    }
    if (kept) *kept = recorder.record();
    return {drive.underruns, drive.errorReads, double(late), drive.now};
}

TEST(ProfileRecorder, RecordingNeverCausesAnUnderrunNorDelaysATick)
{
    for (double loopMs : {1.0, 2.0, 4.0, 8.0, 16.0}) {
        // A stall the full buffer still covers: 15 loops less the tick and its feed.
        for (double stallMs : {0.0, 15 * loopMs - 12}) {
            const RunResult alone = runTrapezoid(loopMs, false, stallMs);
            const RunResult recorded = runTrapezoid(loopMs, true, stallMs);
            ASSERT_EQ(alone.underruns, 0) << loopMs;
            EXPECT_EQ(recorded.underruns, 0) << loopMs << " ms, stall " << stallMs;
            EXPECT_EQ(recorded.lateTicks, 0) << loopMs << " ms, stall " << stallMs;
            EXPECT_GT(recorded.errorReads, 0) << loopMs;
        }
    }
    // At the factory 4 ms loop most of each tick goes to the recording.
    const RunResult r = runTrapezoid(4.0, true);
    EXPECT_GT(r.errorReads * 1000.0 / r.runMs, 2000.0);
}

TEST(ProfileRecorder, ReadsNothingWhileFeedingTakesMostOfTheLink)
{
    // At 0.5 ms a move and its status take 0.37 ms of each loop; the stream
    // feeds every 2 ms. The recording stands back and says why.
    ProfileRecord record;
    const RunResult alone = runTrapezoid(0.5, false, 0, 2.0);
    const RunResult recorded = runTrapezoid(0.5, true, 0, 2.0, &record);
    EXPECT_EQ(recorded.errorReads, 0);
    EXPECT_EQ(recorded.underruns, alone.underruns);
    EXPECT_TRUE(record.noRoomWhileFeeding);

    runTrapezoid(1.0, true, 0, 4.0, &record);
    EXPECT_FALSE(record.noRoomWhileFeeding);
    EXPECT_FALSE(record.errors.empty());
}

TEST(ProfileRecorder, TimeStampsMovesAndSamplesAndRecordsTheSettleAfterTheLastMove)
{
    SimulatedDrive drive(4.0);
    ProfileRecorder recorder(drive, drive, [&] { return drive.now; });
    ProfileState s;
    s.ProfileCycles = MoveBufferEntries;
    s.StepsPerLoop = 20;
    recorder.start(ProfileKind::Rectangular, 4.0, s);
    ASSERT_EQ(rectangularTick(s, recorder), TickOutcome::Running);
    const ProfileRecord& r = recorder.record();
    ASSERT_EQ(r.moves.size(), size_t(MoveBufferEntries));
    EXPECT_NEAR(r.moves[0].ms, 0.09, 1e-9);
    EXPECT_NEAR(r.moves[1].ms - r.moves[0].ms, 0.282 + 0.09, 1e-9);
    EXPECT_NEAR(recorder.bufferedMs(), r.moves.front().ms + 64 - drive.now, 1e-9); // sixteen loops from the first move
    // The moves of a feed stay back to back: nothing is read between a
    // status that shows room and the move it allows.
    EXPECT_TRUE(r.errors.empty());
    for (size_t i = 1; i < r.moves.size(); ++i) EXPECT_NEAR(r.moves[i].ms - r.moves[i - 1].ms, 0.372, 1e-9) << i;

    EXPECT_GT(recorder.sampleBeforeNextFeed(10.0), 0);
    ASSERT_FALSE(r.errors.empty());
    EXPECT_GT(r.errors.front().ms, r.moves.back().ms);
    EXPECT_LE(drive.now, 10.0);
    EXPECT_EQ(r.positions.size(), 1u);
    EXPECT_TRUE(std::is_sorted(r.errors.begin(), r.errors.end(),
                               [](const TimedValue& a, const TimedValue& b) { return a.ms < b.ms; }));

    EXPECT_FALSE(recorder.settled());
    while (!recorder.settled()) recorder.sampleFor(5.0);
    EXPECT_GE(r.endMs, r.movesEndMs() + SettleMs);
    EXPECT_LT(r.endMs, r.movesEndMs() + SettleMs + 6);
    recorder.stop();
    const size_t samples = r.errors.size();
    EXPECT_EQ(recorder.sampleFor(5.0), 0) << "nothing is read once stopped";
    EXPECT_EQ(r.errors.size(), samples);
}

} // namespace
} // namespace zephan::test
