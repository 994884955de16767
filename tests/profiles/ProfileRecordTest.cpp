// The recording of a profile run as plain logic: the phases, the figures per
// phase, the CSV form, and what is left of a run.
#include "profiles/ProfileRecord.h"
#include "profiles/ProfilePhases.h"
#include "profiles/ProfileRemaining.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zephan::test {
namespace {

// Moves written at the given times, 4 ms effective loop.
ProfileRecord recordOf(ProfileKind kind, std::vector<TimedValue> moves, double endMs, int32_t cycles = 0)
{
    ProfileRecord r;
    r.kind = kind;
    // Every move lasts this long, so seven moves queued at 0 end at 28 ms; the phase bounds
    // expected below are all multiples of it.
    r.effectiveLoopMs = 4;
    // Counts only for the sine cases, where it sets the length of a period; the other kinds leave
    // it at 0.
    r.planned.ProfileCycles = cycles;
    r.moves = std::move(moves);
    r.endMs = endMs;
    return r;
}

// With every move queued at 0 the buffer can't run dry, so move i (from 0) runs from 4 * i to 4 *
// (i + 1) ms.
std::vector<TimedValue> allAtZero(std::vector<int32_t> steps)
{
    std::vector<TimedValue> moves;
    for (int32_t s : steps) moves.push_back({0, s});
    return moves;
}

// A phase cut down to its name and bounds, so that whole lists can be compared and printed on a
// mismatch.
struct Span {
    std::string name;
    double from, to;
};

std::vector<Span> spans(const ProfileRecord& r)
{
    std::vector<Span> out;
    for (const ProfilePhase& p : splitPhases(r)) out.push_back({p.name, p.startMs, p.endMs});
    return out;
}

// Exact comparison of doubles holds here because the expected bounds are small whole numbers of
// milliseconds, without rounding.
bool operator==(const Span& a, const Span& b) { return a.name == b.name && a.from == b.from && a.to == b.to; }
std::ostream& operator<<(std::ostream& o, const Span& s)
{
    return o << s.name << " [" << s.from << ", " << s.to << ")";
}

TEST(ProfilePhases, SplitByTheTimeTheDriveRunsTheMoves)
{
    struct Case {
        const char* what;
        ProfileRecord record;
        std::vector<Span> phases;
    };
    // In the first case two moves lie below the peak of 3 (0 to 8 ms), three at it (to 20 ms) and
    // two after it (to 28 ms); settle takes the rest up to endMs. Where endMs equals the end of
    // the last move, as in the negative trapezoid, there is no settle phase. In the dry buffer
    // case the last move starts when written, at 50 ms, and ends at 54. A sine of 2 cycles has a
    // period of 4 moves, 16 ms, so the two moves left over make cycle 2 end at 24.
    const Case cases[] = {
        {"trapezoid",
         recordOf(ProfileKind::Trapezoidal, allAtZero({1, 2, 3, 3, 3, 2, 1}), 100),
         {{"ramp up", 0, 8}, {"cruise", 8, 20}, {"ramp down", 20, 28}, {"settle", 28, 100}}},
        {"negative trapezoid",
         recordOf(ProfileKind::Trapezoidal, allAtZero({-1, -3, -3, -1, 0}), 20),
         {{"ramp up", 0, 4}, {"cruise", 4, 12}, {"ramp down", 12, 20}}},
        {"triangle",
         recordOf(ProfileKind::Trapezoidal, allAtZero({1, 2, 1}), 50),
         {{"ramp up", 0, 4}, {"cruise", 4, 8}, {"ramp down", 8, 12}, {"settle", 12, 50}}},
        {"rectangular",
         recordOf(ProfileKind::Rectangular, allAtZero({5, 5, 5}), 40),
         {{"cruise", 0, 12}, {"settle", 12, 40}}},
        {"a dry buffer waits for the late move",
         recordOf(ProfileKind::Rectangular, {{0, 5}, {0, 5}, {50, 5}}, 60),
         {{"cruise", 0, 54}, {"settle", 54, 60}}},
        {"sine by period of 2 x cycles loops, the last one short",
         recordOf(ProfileKind::Sinusoidal, allAtZero({20, 0, -20, 0, 20, 0}), 30, 2),
         {{"cycle 1", 0, 16}, {"cycle 2", 16, 24}, {"settle", 24, 30}}},
        {"sine: one move past the period (the phase's running sum fell short) ends the cycle",
         recordOf(ProfileKind::Sinusoidal, allAtZero({20, 0, -20, 0, 0}), 30, 2),
         {{"cycle 1", 0, 20}, {"settle", 20, 30}}},
        {"sine with negative cycles",
         recordOf(ProfileKind::Sinusoidal, allAtZero({-20, 0, 20, 0}), 16, -1),
         {{"cycle 1", 0, 8}, {"cycle 2", 8, 16}}},
        {"no moves", recordOf(ProfileKind::Trapezoidal, {}, 30), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(spans(c.record), c.phases) << c.what;
}

TEST(ProfilePhases, StatisticsOfAKnownRecord)
{
    ProfileRecord r = recordOf(ProfileKind::Trapezoidal, allAtZero({1, 2, 3, 3, 3, 2, 1}), 100);
    // By time, two samples fall into the ramp up, two into the cruise, none into the ramp down and
    // two into the settle.
    r.errors = {{1, 3}, {5, -4}, {10, 0}, {19.5, 2}, {30, 1}, {99, -1}};
    const std::vector<PhaseStatistics> s = phaseStatistics(r, splitPhases(r));
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].samples, 2);
    // Picked by magnitude but reported with its sign: -4 wins over 3.
    EXPECT_EQ(s[0].largest, -4);
    EXPECT_EQ(s[0].largestAtMs, 5);
    // Each sample stands for the time to the midpoints with its neighbours,
    // the first and the last to the phase's edges: 3 at 0..3 ms, -4 at 3..8 ms.
    EXPECT_DOUBLE_EQ(s[0].rms, std::sqrt((3 * 9 + 5 * 16) / 8.0));
    EXPECT_EQ(s[1].samples, 2);
    EXPECT_EQ(s[1].largest, 2);
    EXPECT_EQ(s[1].largestAtMs, 19.5);
    EXPECT_DOUBLE_EQ(s[1].rms, std::sqrt(5.25 * 4 / 12)); // 0 at 8..14.75 ms, 2 at 14.75..20 ms
    // A phase without samples keeps its entry, so the indexes still match the phases, and its RMS
    // is 0 instead of a division by zero.
    EXPECT_EQ(s[2].samples, 0) << "no sample fell into the ramp down";
    EXPECT_EQ(s[2].rms, 0);
    EXPECT_EQ(s[3].samples, 2);
    EXPECT_EQ(s[3].largest, 1) << "the first of equal magnitudes";
    EXPECT_EQ(s[3].largestAtMs, 30);
    // The errors 1 and -1 have the same square, so the weights cancel out.
    EXPECT_DOUBLE_EQ(s[3].rms, 1.0);

    // A burst of reads weighs no more than the time it covers: an error of 10
    // read once at 5 ms and 0 read ten times from 10 ms on make an RMS of
    // sqrt(37.5) over the 20 ms, not the sqrt(100 / 11) of the samples.
    ProfileRecord burst = recordOf(ProfileKind::Rectangular, allAtZero({5, 5, 5, 5, 5}), 20);
    // The five moves fill 0 to 20 ms exactly, so the cruise is the whole run and its edges are the
    // run's.
    burst.errors = {{5, 10}};
    for (int i = 0; i < 10; ++i) burst.errors.push_back({10.0 + i, 0});
    const std::vector<PhaseStatistics> b = phaseStatistics(burst, splitPhases(burst));
    ASSERT_EQ(b.front().phase.name, "cruise");
    EXPECT_NEAR(b.front().rms, std::sqrt(10 * 10 * 7.5 / 20), 1e-9) << "10 stands for 0..7.5 ms of 0..20";
    // Six samples have five intervals between them, from 1 to 99 ms: about 51 Hz.
    EXPECT_DOUBLE_EQ(r.sampleRateHz(), 5 * 1000.0 / 98);
}

TEST(ProfileRecord, CsvHasOneRowPerEventInTimeOrder)
{
    // Moves, errors and positions are separate lists whose times interleave, so the rows come out
    // right only if the lists are merged by time.
    ProfileRecord r = recordOf(ProfileKind::Rectangular, {{0, 20}, {0.5, -32767}}, 10);
    r.errors = {{0.25, -3}, {2, 7}};
    r.positions = {{1.125, 123456}};
    EXPECT_EQ(recordCsv(r), "time_ms,move_steps,following_error,position\n"
                            "0.000,20,,\n"
                            "0.250,,-3,\n"
                            "0.500,-32767,,\n"
                            "1.125,,,123456\n"
                            "2.000,,7,\n");
    // An empty record still gives the header line.
    EXPECT_EQ(recordCsv(ProfileRecord{}), "time_ms,move_steps,following_error,position\n");
}

TEST(ProfileRemaining, MovesStillToWrite)
{
    // The defaults for v and phase describe a run that has not started; the other values put it
    // somewhere in the middle.
    const auto state = [](int32_t cycles, int32_t steps, double accel, double v = 0, double phase = 0) {
        ProfileState s;
        s.ProfileCycles = cycles;
        s.StepsPerLoop = steps;
        s.AccelPerLoop = accel;
        s.TrapzVelocity = v;
        s.SinePhase = phase;
        return s;
    };
    struct Case {
        ProfileKind kind;
        ProfileState state;
        std::optional<long long> moves;
    };
    // For the trapezoid the ramp up uses up cycles and the ramp down comes on top: 1000 cycles
    // plus 20 / 0.5 = 40 moves make 1040. With 10 cycles the velocity only reaches 5, and 10 more
    // moves bring it back to 0. A sine of 2 cycles takes 4 moves, and half of them remain at a
    // phase of pi. That pi is cut slightly short, so plain rounding up would give 3 instead of 2.
    // nullopt means that no count can be given, unlike 0, which means nothing is left.
    const Case cases[] = {
        {ProfileKind::Rectangular, state(100, 20, 0), 100},
        {ProfileKind::Rectangular, state(-5, 20, 0), 0},
        {ProfileKind::Trapezoidal, state(1000, 20, 0.5), 1040},
        {ProfileKind::Trapezoidal, state(10, 20, 0.5), 20},      // a triangle up to 5
        {ProfileKind::Trapezoidal, state(0, -20, 0.5, -10), 20}, // ramping down from -10
        {ProfileKind::Trapezoidal, state(10, 20, 0), std::nullopt},
        {ProfileKind::Sinusoidal, state(2, 20, 0), 4},
        {ProfileKind::Sinusoidal, state(2, 20, 0, 0, 3.14159265358979), 2},
        {ProfileKind::Sinusoidal, state(0, 20, 0), 0},
        {ProfileKind::Sinusoidal, state(-3, 20, 0), std::nullopt},
    };
    // The cases carry no names, so the message prints the inputs that tell them apart.
    for (const Case& c : cases)
        EXPECT_EQ(movesToWrite(c.kind, c.state), c.moves)
            << int(c.kind) << " cycles " << c.state.ProfileCycles << " v " << c.state.TrapzVelocity;
}

} // namespace
} // namespace zephan::test
