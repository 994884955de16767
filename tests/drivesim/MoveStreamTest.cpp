// The move buffer as the profile window uses it: one move per effective
// loop, a room bit, overflow and underrun counting.
#include <gtest/gtest.h>

#include "BenchTestFacts.h"
#include "drive/DriveRegisterMap.h"
#include "drivesim/Drive.h"

using namespace drivesim;
using namespace zephan;
using namespace zephan::test;

namespace {

struct Stream : DriveOnVirtualClock {
    Stream() { advance(10 * Ms); }
    // The profile window's tick: every 10 ms, moves while there is room.
    int64_t streamFor(int moves, int16_t size) { return stream(moves, size, 10 * Ms); }
    int64_t commanded() { return drive.commandedPosition(); }
};

} // namespace

TEST(MoveStream, StreamedMovesAddUpExactlyAndTheMotorFollows)
{
    struct Case {
        int mode;
        int stepMul;
        int16_t move;
    };
    // 1 ms x 4 points (factory); 125 us x 128 points; 2 ms x 8 points with a multiplier.
    for (const Case c : {Case{26, 1, 20}, Case{7, 1, 7}, Case{35, 3, -13}}) {
        SCOPED_TRACE(c.mode);
        Stream s;
        s.drive.write(RegMode, c.mode);
        s.drive.write(RegStepMul, c.stepMul);
        const int64_t start = s.commanded();
        const int64_t sum = s.streamFor(200, c.move);
        s.advance(1500 * Ms);
        EXPECT_EQ(s.commanded() - start, sum * c.stepMul);
        EXPECT_NEAR(double(s.drive.position() - start), double(sum * c.stepMul), 3.0);
        EXPECT_EQ(s.drive.moveBuffer().underruns(), 0);
        EXPECT_EQ(s.drive.moveBuffer().dropped(), 0);
    }
}

TEST(MoveStream, OneMovePerEffectiveLoopSpreadOverItsPoints)
{
    Stream s; // factory: 1 ms loop, 4 points
    s.advance(2 * Ms);
    const int64_t start = s.commanded();
    s.drive.write(RegMove, 20);
    s.drive.write(RegMove, 20);
    std::vector<int64_t> steps;
    int64_t last = start;
    for (int i = 0; i < 9; ++i) {
        s.advance(Ms);
        steps.push_back(s.commanded() - last);
        last = s.commanded();
    }
    EXPECT_EQ(steps, (std::vector<int64_t>{5, 5, 5, 5, 5, 5, 5, 5, 0}));
}

TEST(MoveStream, FullBufferShowsNoRoomAndDropsFurtherMoves)
{
    Stream s;
    s.drive.write(RegMode, withLoopCode(26, 7)); // slow loop: nothing drains meanwhile
    for (int i = 0; i < MoveBufferEntries; ++i) {
        EXPECT_TRUE(s.room()) << i;
        s.drive.write(RegMove, 1);
    }
    EXPECT_FALSE(s.room());
    s.drive.write(RegMove, 1);
    EXPECT_EQ(s.drive.moveBuffer().dropped(), 1);
    EXPECT_EQ(s.drive.moveBuffer().size(), MoveBufferEntries);
}

TEST(MoveStream, RunningDryUnderAStreamCountsAnUnderrunButAnEndDoesNot)
{
    Stream s;
    s.streamFor(50, 20);
    s.advance(200 * Ms); // the stream ends; a new one later is no underrun
    EXPECT_EQ(s.drive.moveBuffer().underruns(), 0);

    s.streamFor(20, 20);
    s.advance(90 * Ms); // a hiccup: the buffer runs dry, then the stream goes on
    s.streamFor(20, 20);
    EXPECT_EQ(s.drive.moveBuffer().underruns(), 1);
}

TEST(MoveStream, EffectiveLoopTooShortForTheRefillUnderruns)
{
    Stream s;
    s.drive.write(RegMode, 0); // 125 us, 1 point: 16 moves last 2 ms, refills come every 10 ms
    s.streamFor(100, 1);
    EXPECT_GT(s.drive.moveBuffer().underruns(), 3);
}
