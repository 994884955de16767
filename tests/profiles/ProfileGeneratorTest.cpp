// The three generators streaming into a fake drive buffer through the real
// status-read / move-write primitives, tick by tick, without timers.
#include "ProfileFakes.h"
#include "profiles/ProfileRemaining.h"
#include "profiles/RectangularProfile.h"
#include "profiles/SinusoidalProfile.h"
#include "profiles/SpiProfileDrive.h"
#include "profiles/TrapezoidalProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace zephan::test {
namespace {

using Tick = TickOutcome (*)(ProfileState&, ProfileDrive&);
using Moves = std::vector<int32_t>;

constexpr int AxisUnderTest = 3;

struct Bench {
    explicit Bench(int capacity = INT_MAX) : link(capacity) {}

    // Ticks until the run ends; between ticks the servo loop takes
    // `drainPerTick` moves from the buffer.
    std::vector<TickOutcome> runToEnd(Tick tick, ProfileState& state, int drainPerTick = 0, int maxTicks = 10000)
    {
        std::vector<TickOutcome> outcomes;
        while (static_cast<int>(outcomes.size()) < maxTicks) {
            outcomes.push_back(tick(state, drive));
            if (outcomes.back() != TickOutcome::Running) break;
            link.drain(drainPerTick);
        }
        return outcomes;
    }

    FakeBufferLink link;
    SpiProfileDrive drive{AxisUnderTest, link};
};

int64_t sum(const Moves& moves) { return std::accumulate(moves.begin(), moves.end(), int64_t{0}); }

// ---- primitives -----------------------------------------------------------------

TEST(ProfilePrimitives, MoveWriteIsSaturatedAndFollowedByAStatusReadKeptAsTheLastStatus)
{
    struct Case {
        int64_t steps;
        int32_t written;
    };
    for (const Case c : {Case{20, 20}, Case{-20, -20}, Case{32767, 32767}, Case{32768, 32767}, Case{-32768, -32767},
                         Case{40000, 32767}, Case{-2147483648LL, -32767}}) {
        Bench bench(16);
        bench.link.otherStatusBits = 0xA1;
        const int32_t status = bench.drive.writeMove(c.steps);
        EXPECT_EQ(bench.link.log, (std::vector<std::string>{"W48:" + std::to_string(c.written), "R17"})) << c.steps;
        EXPECT_EQ(status, 0xA1 | MoveRoomBit);
        EXPECT_EQ(bench.drive.lastStatus(), 0xA1 | MoveRoomBit);
        EXPECT_EQ(bench.link.axes, (std::vector<int32_t>{AxisUnderTest, AxisUnderTest}));
    }
}

// ---- sinusoidal -------------------------------------------------------------------

TEST(SinusoidalProfile, WritesOneSinePeriodOfMovesThenEndsAtTheNextTick)
{
    struct Case {
        int32_t cycles;
        int32_t steps;
        Moves moves;
    };
    const Case cases[] = {
        {2, 20, {20, 0, -20, 0}},
        {5, 20, {12, 19, 19, 12, 0, -12, -19, -19, -12, 0, 12}}, // summed phase falls just short of the end
        {3, -20, {-17, -17, 0, 17, 17, 0}},
        {1, 100000, {0, 0}},                // sin(pi) and sin(2 pi) in these constants round to 0
        {2, 100000, {32767, 0, -32767, 0}}, // saturated, never wrapped
    };
    for (const Case& c : cases) {
        Bench bench;
        ProfileState s = profileSettings(c.cycles, c.steps);
        const auto outcomes = bench.runToEnd(sinusoidalTick, s);
        EXPECT_EQ(bench.link.moves, c.moves) << c.cycles << " x " << c.steps;
        EXPECT_EQ(outcomes, (std::vector{TickOutcome::Running, TickOutcome::EndedBeforeMoves}));
        EXPECT_EQ(s.SinePhase, 0.0);
    }
}

TEST(SinusoidalProfile, ThousandCyclesWrite2001MovesEndingAtZeroAndComeBackToTheStart)
{
    Bench bench;
    ProfileState s = profileSettings(1000, 20);
    bench.runToEnd(sinusoidalTick, s);
    ASSERT_EQ(bench.link.moves.size(), 2001u);
    EXPECT_EQ(bench.link.moves.back(), 0);
    EXPECT_EQ(*std::max_element(bench.link.moves.begin(), bench.link.moves.end()), 20);
    EXPECT_EQ(sum(bench.link.moves), 0);
}

TEST(SinusoidalProfile, ZeroCyclesEndsAtTheFirstTickWithoutAMove)
{
    Bench bench;
    ProfileState s = profileSettings(0, 20);
    s.SinePhase = 1.0;
    EXPECT_EQ(sinusoidalTick(s, bench.drive), TickOutcome::EndedBeforeMoves);
    EXPECT_TRUE(bench.link.moves.empty());
    EXPECT_EQ(s.SinePhase, 0.0);
}

TEST(SinusoidalProfile, NegativeCyclesRunBackwardsUntilStopped)
{
    Bench bench(16);
    ProfileState s = profileSettings(-4, 20);
    const auto outcomes = bench.runToEnd(sinusoidalTick, s, 16, 5);
    EXPECT_EQ(outcomes, std::vector<TickOutcome>(5, TickOutcome::Running));
    EXPECT_EQ(bench.link.moves.size(), 5u * 16u);
    EXPECT_LT(s.SinePhase, 0.0);
}

TEST(SinusoidalProfile, AStoppedRunContinuesFromItsPhaseAndAFinishedOneStartsAtZero)
{
    Bench whole;
    ProfileState uninterrupted = profileSettings(20, 20);
    whole.runToEnd(sinusoidalTick, uninterrupted);

    // First run: the buffer takes 16 moves, then STOP (the ticks stop).
    Bench stopped(16);
    ProfileState s = profileSettings(20, 20);
    ASSERT_EQ(sinusoidalTick(s, stopped.drive), TickOutcome::Running);
    EXPECT_GT(s.SinePhase, 0.0);
    // Restart: the phase carries on to the end of the period.
    stopped.link.capacity = INT_MAX;
    stopped.runToEnd(sinusoidalTick, s);
    EXPECT_EQ(stopped.link.moves, whole.link.moves);

    // The next run begins the period again.
    stopped.link.clearRecords();
    stopped.runToEnd(sinusoidalTick, s);
    EXPECT_EQ(stopped.link.moves, whole.link.moves);
}

// What a sine will do is planned from the phase it starts at: a whole period
// ends where it began; one resumed after STOP goes on from mid-period.
TEST(SinusoidalProfile, ASinesCourseIsPlannedFromThePhaseItStartsAt)
{
    struct Case {
        int32_t cycles, steps;
        int stopAfter; // moves before STOP; 0: a whole period
    };
    for (const Case c : {Case{20, 1000, 0}, Case{20, 1000, 16}, Case{50, -700, 12}, Case{7, 300, 3}}) {
        SCOPED_TRACE(std::to_string(c.cycles) + " cycles, " + std::to_string(c.steps) + " steps, stopped after " +
                     std::to_string(c.stopAfter));
        Bench bench(c.stopAfter > 0 ? c.stopAfter : INT_MAX);
        ProfileState s = profileSettings(c.cycles, c.steps);
        if (c.stopAfter > 0) {
            ASSERT_EQ(sinusoidalTick(s, bench.drive), TickOutcome::Running);
            bench.link.clearRecords();
            bench.link.capacity = INT_MAX;
        }
        const std::optional<SineCourse> course = sineCourse(s);
        bench.runToEnd(sinusoidalTick, s);
        ASSERT_TRUE(course);
        int64_t at = 0, farthest = 0;
        for (int32_t move : bench.link.moves) {
            at += move;
            if (std::abs(at) > std::abs(farthest)) farthest = at;
        }
        // Each move is rounded to whole steps, and where the summed phase ends
        // within a rounding of the period's end the run writes one move more
        // or less: one of about StepsPerLoop x sin(pi / cycles).
        const double rounding =
            0.5 * double(bench.link.moves.size()) + std::abs(c.steps * std::sin(SineHalfPeriod / c.cycles));
        EXPECT_NEAR(double(course->moves), double(bench.link.moves.size()), 1);
        EXPECT_NEAR(course->netSteps, double(at), rounding);
        EXPECT_NEAR(course->peakExcursion, double(farthest), rounding);
        if (c.stopAfter > 0) {
            EXPECT_GT(std::abs(at), 2 * rounding) << "a resumed sine does not end where it began";
        }
    }
    ProfileState backwards = profileSettings(-3, 20);
    EXPECT_FALSE(sineCourse(backwards)) << "no end of its own";
}

// ---- trapezoidal --------------------------------------------------------------------

TEST(TrapezoidalProfile, DefaultRunRampsCruisesAndRampsDownOverTwoTicks)
{
    Bench bench;
    ProfileState s = profileSettings(1000, 20, 0.5);
    const auto outcomes = bench.runToEnd(trapezoidalTick, s);
    EXPECT_EQ(outcomes, (std::vector{TickOutcome::Running, TickOutcome::EndedAfterMoves}));

    const Moves& m = bench.link.moves;
    ASSERT_EQ(m.size(), 1040u);
    EXPECT_EQ(sum(m), 20000);
    EXPECT_EQ(Moves(m.begin(), m.begin() + 10), (Moves{0, 1, 2, 2, 2, 3, 4, 4, 4, 5}));
    EXPECT_EQ(m[39], 20);
    EXPECT_EQ(Moves(m.begin() + 40, m.begin() + 1000), Moves(960, 20));
    EXPECT_EQ(m[1000], 20); // 19.5 rounds to the even 20
    EXPECT_EQ(Moves(m.end() - 6, m.end()), (Moves{2, 2, 2, 1, 0, 0}));
    EXPECT_EQ(s.TrapzVelocity, 0.0);
    EXPECT_EQ(s.ProfileCycles, 0);
}

TEST(TrapezoidalProfile, ShortOrOddRunsFollowTheRampRules)
{
    struct Case {
        int32_t cycles;
        int32_t steps;
        double accel;
        Moves moves;
    };
    const Case cases[] = {
        // never reaches 20: a triangle of 49 steps
        {10, 20, 0.5, {0, 1, 2, 2, 2, 3, 4, 4, 4, 5, 4, 4, 4, 3, 2, 2, 2, 1, 0, 0}},
        {4, -3, 1.0, {-1, -2, -3, -3, -2, -1, 0}},
        {3, 5, 2.0, {2, 4, 5, 3, 1, 0}}, // the ramp-down overshoots 0: a 0 move
        {3, -5, 2.0, {-2, -4, -5, -3, -1, 0}},
        {0, 20, 0.5, {}},
        {-5, 20, 0.5, {}},
        {3, 20, 0.0, {0, 0, 0}},                // no acceleration: moves of 0, counted, then the end
        {2, 40000, 40000.0, {32767, 32767, 0}}, // saturated, never wrapped
    };
    for (const Case& c : cases) {
        Bench bench;
        ProfileState s = profileSettings(c.cycles, c.steps, c.accel);
        const auto outcomes = bench.runToEnd(trapezoidalTick, s);
        EXPECT_EQ(bench.link.moves, c.moves) << c.cycles << " x " << c.steps << " @ " << c.accel;
        EXPECT_EQ(outcomes.back(), TickOutcome::EndedAfterMoves);
        EXPECT_EQ(s.TrapzVelocity, 0.0);
    }
}

TEST(TrapezoidalProfile, StopDuringCruiseThenRestartRampsUpFromRest)
{
    Bench bench(16);
    ProfileState s = profileSettings(1000, 20, 0.5);
    for (int tick = 0; tick < 4; ++tick) { // 64 moves: ramp done, cruising
        ASSERT_EQ(trapezoidalTick(s, bench.drive), TickOutcome::Running);
        bench.link.drain(16);
    }
    EXPECT_EQ(s.TrapzVelocity, 20.0);
    // STOP: the buffer runs dry and the axis stands; a new start reads the
    // cycles afresh and ramps up from 0 as a run from rest does.
    trapezoidStopped(s);
    bench.link.clearRecords();
    s.ProfileCycles = 100;
    bench.link.capacity = INT_MAX;
    bench.runToEnd(trapezoidalTick, s);
    Bench fromRest;
    ProfileState fresh = profileSettings(100, 20, 0.5);
    fromRest.runToEnd(trapezoidalTick, fresh);
    EXPECT_EQ(bench.link.moves, fromRest.link.moves);
    EXPECT_EQ(Moves(bench.link.moves.begin(), bench.link.moves.begin() + 4), (Moves{0, 1, 2, 2}));
    EXPECT_EQ(sum(bench.link.moves), 100 * 20);
}

// ---- rectangular --------------------------------------------------------------------

TEST(RectangularProfile, WritesEveryCycleThenEndsAtTheFirstTickWithNoneLeft)
{
    struct Case {
        int32_t cycles;
        int32_t steps;
        size_t count;
        int32_t move;
        std::vector<TickOutcome> outcomes;
    };
    const Case cases[] = {
        {1000, 20, 1000, 20, {TickOutcome::Running, TickOutcome::EndedBeforeMoves}},
        {3, -50000, 3, -32767, {TickOutcome::Running, TickOutcome::EndedBeforeMoves}},
        {0, 20, 0, 0, {TickOutcome::EndedBeforeMoves}},
        {-7, 20, 0, 0, {TickOutcome::EndedBeforeMoves}},
    };
    for (const Case& c : cases) {
        Bench bench;
        ProfileState s = profileSettings(c.cycles, c.steps);
        EXPECT_EQ(bench.runToEnd(rectangularTick, s), c.outcomes) << c.cycles;
        EXPECT_EQ(bench.link.moves, Moves(c.count, c.move)) << c.cycles;
    }
}

// ---- all three against the drive's buffer -------------------------------------------------

struct ProfileCase {
    const char* name;
    Tick tick;
    ProfileState state;
};

const ProfileCase AllProfiles[] = {
    {"rectangular", rectangularTick, profileSettings(300, 20)},
    {"sinusoidal", sinusoidalTick, profileSettings(150, 20)},
    {"trapezoidal", trapezoidalTick, profileSettings(300, 20, 0.5)},
    {"trapezoidal backwards", trapezoidalTick, profileSettings(300, -20, 0.25)},
};

TEST(ProfileStreaming, ABufferOfSixteenDrainedAFewPerTickGetsTheSameMovesAndNeverOverflows)
{
    for (const ProfileCase& p : AllProfiles) {
        Bench unlimited;
        ProfileState free = p.state;
        unlimited.runToEnd(p.tick, free);

        Bench limited(MoveBufferEntries);
        ProfileState s = p.state;
        std::vector<size_t> movesPerTick;
        for (int tick = 0; tick < 1000; ++tick) {
            const size_t before = limited.link.moves.size();
            const TickOutcome outcome = p.tick(s, limited.drive);
            movesPerTick.push_back(limited.link.moves.size() - before);
            if (outcome != TickOutcome::Running) break;
            limited.link.drain(3);
        }
        EXPECT_FALSE(limited.link.overflowed) << p.name;
        EXPECT_EQ(limited.link.moves, unlimited.link.moves) << p.name;
        EXPECT_EQ(movesPerTick.front(), 16u) << p.name;
        EXPECT_EQ(movesPerTick[1], 3u) << p.name;
    }
}

TEST(ProfileStreaming, ARoomBitThatStaysClearWritesNothingAndTheRunWaits)
{
    for (const ProfileCase& p : AllProfiles) {
        Bench bench(0);
        ProfileState s = p.state;
        s.TrapzVelocity = 5 * (p.state.StepsPerLoop > 0 ? 1 : -1); // a trapezoid stopped on its way
        const auto outcomes = bench.runToEnd(p.tick, s, 0, 20);
        EXPECT_EQ(outcomes, std::vector<TickOutcome>(20, TickOutcome::Running)) << p.name;
        EXPECT_TRUE(bench.link.moves.empty()) << p.name;
        EXPECT_EQ(s.ProfileCycles, p.state.ProfileCycles) << p.name << ": no cycle used";
        EXPECT_EQ(bench.link.log, std::vector<std::string>(20, "R17")) << p.name;
        EXPECT_EQ(bench.drive.lastStatus(), bench.link.otherStatusBits);
    }
    // A trapezoid at rest that finds no room ends at once.
    Bench bench(0);
    ProfileState s = profileSettings(1000, 20, 0.5);
    EXPECT_EQ(trapezoidalTick(s, bench.drive), TickOutcome::EndedAfterMoves);
    EXPECT_EQ(s.ProfileCycles, 1000);
}

TEST(ProfileStreaming, ADriveThatAlwaysShowsRoomCannotHoldATickForever)
{
    // Runs without their own limit: a sine going backwards, a ramp-down that
    // climbs because the acceleration was made negative after a STOP.
    ProfileState sine = profileSettings(-3, 20);
    ProfileState trapz = profileSettings(0, 20, -1.0);
    trapz.TrapzVelocity = 10.0;
    for (auto [tick, state] : {std::pair{&sinusoidalTick, &sine}, std::pair{&trapezoidalTick, &trapz}}) {
        Bench bench;
        EXPECT_EQ(tick(*state, bench.drive), TickOutcome::Running);
        EXPECT_EQ(bench.link.moves.size(), static_cast<size_t>(MaxMovesPerTick));
    }
}

} // namespace
} // namespace zephan::test
