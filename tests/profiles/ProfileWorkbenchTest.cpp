// The profile workbench's plain parts: what a run did beside its plan, the
// run set's columns and per-phase changes against a baseline, and the file
// that carries runs out and back.
#include "profiles/ProfileAchieved.h"
#include "profiles/ProfileRunCsv.h"
#include "profiles/ProfileRunSet.h"
#include "support/FaultyRunTexts.h"

#include <gtest/gtest.h>

namespace zephan {
namespace {

// A trapezoid of the given direction at a 4 ms loop: 0, 1, 2, 2 .. 2, 1, 0
// steps per loop times `sign`, with an error that follows the velocity.
ProfileRecord trapezoid(int sign, int errorScale)
{
    ProfileRecord r;
    r.kind = ProfileKind::Trapezoidal;
    r.effectiveLoopMs = 4;
    r.planned.ProfileCycles = 10;
    r.planned.StepsPerLoop = 2 * sign;
    r.planned.AccelPerLoop = 1;
    r.startedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(1797388811123));
    r.axis = 4;
    r.driveModel = 6301;
    r.tuning = TuningSnapshot{2, 100, 0, 0, 3, 5, 2, 5000, 4, TripSetting{true, 1000}};
    const int moves[] = {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 0};
    for (int i = 0; i < 12; ++i) r.moves.push_back({4.0 * i, sign * moves[i]});
    for (int i = 0; i < 30; ++i) r.errors.push_back({2.0 * i + 1, sign * errorScale * (i < 24 ? moves[i / 2] : 0)});
    r.positions = {{0.5, 1000}};
    r.positionBefore = 1000;
    r.positionAfter = 1000 + sign * 20;
    r.endMs = 60;
    return r;
}

TEST(ProfileAchieved, WhatTheRunDidBesideItsPlan)
{
    const ProfileRecord back = trapezoid(-1, 3);
    const ProfileAchieved a = profileAchieved(back);
    EXPECT_EQ(a.measuredSteps, -20);
    EXPECT_EQ(a.commandedSteps, -20);
    EXPECT_DOUBLE_EQ(a.durationMs, 48);
    EXPECT_DOUBLE_EQ(a.peakVelocity, -500);        // 2 steps a 4 ms loop
    EXPECT_DOUBLE_EQ(a.acceleration, 500 / 0.008); // at full speed at the end of the second loop
    EXPECT_EQ(achievedText(back),
              "moved -20 steps (position 1000 to 980) in 0.048 s; peak -500 steps/s, 62500 steps/s^2");

    ProfileRecord unread = back;
    unread.positionAfter.reset();
    EXPECT_FALSE(profileAchieved(unread).measuredSteps);
    EXPECT_TRUE(achievedText(unread).starts_with("moved: not measured in 0.048 s"));

    EXPECT_EQ(stoppedText(back), "") << "ended by itself";
    struct Case {
        ProfileKind kind;
        int32_t cycles;
        size_t movesWritten;
        const char* text;
    };
    for (const Case& c : {Case{ProfileKind::Trapezoidal, 10, 7, "stopped after -13 of -20 steps"},
                          Case{ProfileKind::Rectangular, 10, 3, "stopped after -5 of -20 steps"},
                          Case{ProfileKind::Sinusoidal, 1000, 5, "stopped after 5 of 2000 moves"},
                          Case{ProfileKind::Sinusoidal, -3, 5, "stopped after 5 of endless moves"}}) {
        ProfileRecord stopped = back;
        stopped.kind = c.kind;
        stopped.planned.ProfileCycles = c.cycles;
        stopped.moves.resize(c.movesWritten);
        stopped.stopped = true;
        EXPECT_EQ(stoppedText(stopped), c.text);
        EXPECT_TRUE(achievedText(stopped).starts_with(std::string(c.text) + "; moved -20 steps")) << c.text;
    }
    EXPECT_DOUBLE_EQ(profileAchieved(ProfileRecord{}).durationMs, 0) << "no moves, no division";
}

TEST(ProfileAchieved, TheSinesPlan)
{
    ProfileState sine;
    sine.ProfileCycles = 1000;
    sine.StepsPerLoop = 20;
    EXPECT_EQ(sinePlanText(sine, 2500, 4),
              "Sine: period 2 x 1000 loops (4 s), peak excursion about +12732 steps, net distance 0");
    sine.StepsPerLoop = -20;
    sine.ProfileCycles = 5; // the moves -12, -19, -19, -12, 0 make -62 in the first half
    EXPECT_EQ(sinePlanText(sine, 0, 0), "Sine: period 2 x 5 loops, peak excursion about -62 steps, net distance 0");
    sine.ProfileCycles = 0;
    EXPECT_EQ(sinePlanText(sine, 2500, 4), "Sine: no period with 0 cycles, no move");
    sine.ProfileCycles = -1;
    EXPECT_EQ(sinePlanText(sine, 2500, 4), "Sine: negative cycles run the phase backwards, until STOP");
}

std::string cell(const ShownProfileRun& run, const ShownProfileRun* baseline, std::string_view title)
{
    for (const ProfileRunColumn& c : profileRunColumns())
        if (c.title == title) return c.cell(run, baseline);
    ADD_FAILURE() << "no column " << title;
    return {};
}

std::vector<std::string> phaseRow(const PhaseStatistics& phase, const PhaseStatistics* baseline)
{
    std::vector<std::string> cells;
    for (const PhaseColumn& c : phaseColumns()) cells.push_back(c.cell(phase, baseline));
    return cells;
}

// Two runs of opposite direction: their phases compare by magnitude.
TEST(ProfileRunSet, ComparesEachPhaseWithTheBaselinesByMagnitude)
{
    ProfileRunSet set;
    set.add(trapezoid(+1, 3));
    set.add(trapezoid(-1, 2));
    set.setBaseline(1);
    const ShownProfileRun& forth = set.runs()[0];
    const ShownProfileRun& back = set.runs()[1];
    EXPECT_EQ(profileLegendName(forth), "#1  trapezoid  +2 steps/loop  Kp 100  Ki 0  Kd 0  Kdi 3  4 ms loop");
    EXPECT_EQ(profileLegendName(back), "#2  trapezoid  -2 steps/loop  Kp 100  Ki 0  Kd 0  Kdi 3  4 ms loop");
    EXPECT_EQ(cell(forth, set.baseline(), "Run"), "#1 baseline");
    EXPECT_EQ(cell(back, set.baseline(), "Run"), "#2");
    EXPECT_EQ(cell(back, set.baseline(), "Steps/loop"), "-2");
    EXPECT_EQ(cell(back, set.baseline(), "Planned"), "-20");
    EXPECT_EQ(cell(back, set.baseline(), "Moved"), "-20");
    EXPECT_EQ(cell(back, set.baseline(), "Loop"), "4 ms");
    EXPECT_EQ(cell(back, set.baseline(), "End"), "ended");

    ASSERT_EQ(back.phases.size(), forth.phases.size());
    ASSERT_GE(back.phases.size(), 3u);
    EXPECT_EQ(back.phases[1].phase.name, "cruise");
    const PhaseStatistics* base = phaseNamed(forth, "cruise");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(phaseRow(*base, nullptr)[3], "6");
    // -4 against 6: the magnitude fell by 2.
    const std::vector<std::string> row = phaseRow(back.phases[1], base);
    EXPECT_EQ(row[0], "cruise");
    EXPECT_EQ(row[3], "-4 (-2)");
    EXPECT_EQ(row[5], "4.0 (-2.0)");
    EXPECT_EQ(phaseNamed(back, "cycle 1"), nullptr);
}

TEST(ProfileRunCsv, RunsGoOutAndComeBackWithEverythingTheyHad)
{
    ProfileRecord stopped = trapezoid(-1, 2);
    stopped.stopped = true;
    stopped.noRoomWhileFeeding = true;
    stopped.planned.AccelPerLoop = 0.125;
    stopped.planned.TrapzVelocity = -1.5;
    stopped.effectiveLoopMs = 0.5;
    ProfileRecord sine = trapezoid(+1, 3);
    sine.kind = ProfileKind::Sinusoidal;
    sine.planned.SinePhase = 0.1 + 0.2; // no short decimal
    sine.tuning.reset();
    sine.positionBefore.reset();
    sine.positionAfter.reset();
    const std::string text = formatProfileRuns({{4, &stopped}, {9, &sine}});
    EXPECT_TRUE(text.starts_with("# Zephan profile runs, format 1\n# run=4 started=2026-12-16T02:40:11.123Z axis=4 "
                                 "model=6301 kind=trapezoid cycles=10 steps=-2 accel=0.125 sine_phase=0 "
                                 "trap_velocity=-1.5 loop_ms=0.5 end_ms=60 ended=stopped position_before=1000 "
                                 "position_after=980 no_room_while_feeding=1 revision=2 kp=100"))
        << text;
    EXPECT_NE(text.find("trip=on trip_threshold=1000\ntime_ms,move_steps,following_error,position\n0.000,-1,,\n"),
              std::string::npos);

    const ParsedProfileRuns back = parseProfileRuns(text);
    ASSERT_EQ(back.error, "");
    ASSERT_EQ(back.runs.size(), 2u);
    EXPECT_EQ(back.runs[0], stopped);
    EXPECT_EQ(back.runs[1], sine);
    EXPECT_EQ(back.numbers, (std::vector<int>{4, 9}));
    EXPECT_EQ(formatProfileRuns({{4, &back.runs[0]}, {9, &back.runs[1]}}), text);

    // Header lines of a later version are skipped; plain CSV readers skip every "#" line.
    std::string later = text;
    later.insert(later.find("time_ms"), "# plant run=4 name=leadscrew\n");
    EXPECT_EQ(parseProfileRuns(later).runs.size(), 2u);
}

TEST(ProfileRunCsv, AFaultyTextYieldsNoRunsAndSaysWhereAndWhat)
{
    const ProfileRecord run = trapezoid(+1, 3);
    const std::string good = formatProfileRuns({{1, &run}});
    const auto replaced = [&](const std::string& from, const std::string& to) {
        return test::replacedIn(good, from, to);
    };
    const std::vector<test::FaultyText> cases = {
        {"", "the file is empty"},
        {"time_ms,move_steps,following_error,position\n", "line 1: not a Zephan profile file"},
        {replaced("kind=trapezoid", "kind=square"), "line 2: \"kind\" is rectangle, trapezoid or sine: square"},
        {replaced(" cycles=10", ""), "line 2: \"cycles\" is missing"},
        {replaced("ended=itself", "ended=never"), "line 2: \"ended\" is itself or stopped"},
        {replaced("accel=1", "accel=fast"), "line 2: \"accel\" is not a number: fast"},
        {replaced("time_ms,move_steps", "time,move_steps"),
         "line 3: expected \"time_ms,move_steps,following_error,position\""},
        {replaced("0.000,1,,", "0.000,1,5,"), "line 4: a row holds exactly one of"},
        {replaced("0.000,1,,", "0.000,1,"), "line 4: a row needs time_ms,"},
        {replaced("4.000,2,,", "-1.000,2,,"), "line 8: the time goes backwards"},
        {replaced("0.000,1,,", "0.000,1.5,,"), "line 4: a value is not a whole number"},
        {good + "# run=1 started=2026-12-16T02:40:11.123Z axis=4 model=6301 kind=sine cycles=1 steps=1 accel=0 "
                "sine_phase=0 trap_velocity=0 loop_ms=4 end_ms=1 ended=itself\n",
         "line 47: run 1 is given twice"},
        {"# Zephan profile runs, format 1\n", "line 1: the file holds no run"},
    };
    test::expectEachRefused(parseProfileRuns, cases);
}

} // namespace
} // namespace zephan
