// The profile workbench's plain parts: what a run did beside its plan, the
// run set's columns and per-phase changes against a baseline, and the file
// that carries runs out and back.
#include "drive/DriveRegisterMap.h"
#include "profiles/ProfileAchieved.h"
#include "profiles/ProfileRunCsv.h"
#include "profiles/ProfileRunSet.h"
#include "profiles/ProfileWarnings.h"
#include "profiles/SinusoidalProfile.h"
#include "support/ColumnCell.h"
#include "support/FaultyRunTexts.h"
#include "warnings/DriveChecks.h"

#include <gtest/gtest.h>

namespace zephan {
namespace {

// A trapezoid of the given direction at a 4 ms loop: 0, 1, 2, 2 .. 2, 1, 0
// steps per loop times `sign`, with an error that follows the velocity.
ProfileRecord trapezoid(int sign, int errorScale)
{
    // Positions, moves and errors below agree with this plan: 10 cycles of 2 steps are 20 steps,
    // which the moves add up to and which lie between the two positions. The tests quote these
    // figures as text, so a change here has to be carried into their expectations.
    ProfileRecord r;
    r.kind = ProfileKind::Trapezoidal;
    r.effectiveLoopMs = 4;
    r.planned.ProfileCycles = 10;
    r.planned.StepsPerLoop = 2 * sign;
    r.planned.AccelPerLoop = 1;
    // The time is no whole second, so the file test also shows that the start keeps its
    // milliseconds, .123.
    r.startedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(1797388811123));
    r.axis = 4;
    r.driveModel = 6301;
    // Filled by position, so the order of the members counts: the expected texts show the 2 as the
    // revision, the 100 as Kp, the 3 as Kdi and the last pair as the trip with its threshold.
    r.tuning = TuningSnapshot{2, 100, 0, 0, 3, 5, 2, 5000, 4, TripSetting{true, 1000}};
    const int moves[] = {1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 0};
    // 1 + 9 x 2 + 1 + 0 = 20 steps over twelve loops. The closing 0 is a move too and takes its
    // own 4 ms.
    for (int i = 0; i < 12; ++i) r.moves.push_back({4.0 * i, sign * moves[i]});
    // Two reads fall within each loop, 1 and 3 ms after its move, and i / 2 finds that move. From
    // i = 24, at 49 ms, the moves are over and the error is 0 as the axis settles. With sign -1
    // and scale 3, the read at 5 ms is -1 x 3 x 2 = -6.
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
    // Twelve moves of 4 ms; the settle up to 60 ms is not counted.
    EXPECT_DOUBLE_EQ(a.durationMs, 48);
    // The peak keeps the direction of the run, while the acceleration below is a magnitude and
    // stays positive for this backward run.
    EXPECT_DOUBLE_EQ(a.peakVelocity, -500);        // 2 steps a 4 ms loop
    EXPECT_DOUBLE_EQ(a.acceleration, 500 / 0.008); // at full speed at the end of the second loop
    EXPECT_EQ(achievedText(back),
              "moved -20 steps (position 1000 to 980) in 0.048 s; peak -500 steps/s, 62500 steps/s^2");

    // The measured distance needs both positions. Without one it is absent rather than 0, and the
    // text says so but still gives the duration.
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
    // Trapezoid and rectangle are counted in steps, from the moves written: seven make 1 + 6 x 2 =
    // 13, three make 1 + 2 + 2 = 5, of 10 x 2 planned. A sine's full period has no net distance,
    // so it is counted in moves, two half periods of 1000 cycles making 2000. Negative cycles have
    // no end to count towards.
    for (const Case& c : {Case{ProfileKind::Trapezoidal, 10, 7, "stopped after -13 of -20 steps"},
                          Case{ProfileKind::Rectangular, 10, 3, "stopped after -5 of -20 steps"},
                          Case{ProfileKind::Sinusoidal, 1000, 5, "stopped after 5 of 2000 moves"},
                          Case{ProfileKind::Sinusoidal, -3, 5, "stopped after 5 of endless moves"}}) {
        // The copy keeps both positions of the full run, so the measured part still reads -20
        // steps however many moves are cut off.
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
    // The peak is reached after the first half period: 1000 x 20 x 2 / pi = 12732 steps. The
    // second half takes them back, hence the net distance 0. The 4 s are 2000 loops of 2 ms.
    ProfileState sine;
    sine.ProfileCycles = 1000;
    sine.StepsPerLoop = 20;
    EXPECT_EQ(sinePlanText(sine, 2500, 4),
              "Sine: period 2 x 1000 loops (4 s), peak excursion about +12732 steps, net distance 0");
    sine.StepsPerLoop = -20;
    // The excursion is the sum of the whole-step moves, not the integral, which would give 5 x 20
    // x 2 / pi, about 64. With the loop timing given as zeros the plan leaves the seconds out.
    sine.ProfileCycles = 5; // the moves -12, -19, -19, -12, 0 make -62 in the first half
    EXPECT_EQ(sinePlanText(sine, 0, 0), "Sine: period 2 x 5 loops, peak excursion about -62 steps, net distance 0");
    sine.ProfileCycles = 0;
    EXPECT_EQ(sinePlanText(sine, 2500, 4), "Sine: no period with 0 cycles, no move");
    sine.ProfileCycles = -1;
    EXPECT_EQ(sinePlanText(sine, 2500, 4), "Sine: negative cycles run the phase backwards, until STOP");
}

std::string cell(const ShownProfileRun& run, const ShownProfileRun* baseline, std::string_view title)
{
    return test::columnCell(profileRunColumns(), title, run, baseline);
}

// The cells come in the order of phaseColumns(), and the tests below pick them by index, so
// inserting or moving a column shifts what they compare.
std::vector<std::string> phaseRow(const PhaseStatistics& phase, const PhaseStatistics* baseline)
{
    std::vector<std::string> cells;
    for (const PhaseColumn& c : phaseColumns()) cells.push_back(c.cell(phase, baseline));
    return cells;
}

// After STOP a sine resumes mid-period: its plan, and the runs table's
// "Planned", go from there.
TEST(ProfileAchieved, AResumedSinesPlanGoesFromWhereItResumes)
{
    ProfileState sine;
    sine.ProfileCycles = 1000;
    sine.StepsPerLoop = 20;
    // Adding the step 740 times gathers the same rounding as a run does; one multiplication could
    // differ in the last bits, and the loops left are worked out from this phase.
    for (int moves = 0; moves < 740; ++moves) sine.SinePhase = SineHalfPeriod / 1000 + sine.SinePhase; // as the run
    // 740 of 2000 loops are 37 %. Those moves already went +10731 steps. The rest of the first
    // half goes on by about 2001 to the peak at 12732, then the second half takes 12732 back,
    // which ends 10731 behind the point of resuming. That is both the farthest excursion and the
    // net distance.
    EXPECT_EQ(sinePlanText(sine, 2500, 4),
              "Sine: period 2 x 1000 loops (4 s), resumes 37 % into it: 1261 loops left "
              "(2.522 s), peak excursion about -10731 steps, net distance about -10731 steps");

    ProfileRunSet set;
    for (const double phase : {0.0, sine.SinePhase}) {
        ProfileRecord r;
        r.kind = ProfileKind::Sinusoidal;
        r.planned = sine;
        // The shared state already stands at the resumed phase, so the first record has to be set
        // back to 0 to stand for a fresh run.
        r.planned.SinePhase = phase;
        set.add(r);
    }
    EXPECT_EQ(cell(set.runs()[0], nullptr, "Planned"), "0");
    EXPECT_EQ(cell(set.runs()[1], nullptr, "Planned"), "-10731");
}

// Two runs of opposite direction: their phases compare by magnitude.
TEST(ProfileRunSet, ComparesEachPhaseWithTheBaselinesByMagnitude)
{
    ProfileRunSet set;
    set.add(trapezoid(+1, 3));
    set.add(trapezoid(-1, 2));
    // The baseline is chosen by run number, which starts at 1, not by index into runs().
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
    // The baseline's phase is looked up by name, so the comparison does not rest on both runs
    // having it at the same index.
    const PhaseStatistics* base = phaseNamed(forth, "cruise");
    ASSERT_NE(base, nullptr);
    // Cruise moves 2 steps a loop and the error scale is 3, so the largest error is 6.
    EXPECT_EQ(phaseRow(*base, nullptr)[3], "6");
    // -4 against 6: the magnitude fell by 2.
    const std::vector<std::string> row = phaseRow(back.phases[1], base);
    EXPECT_EQ(row[0], "cruise");
    EXPECT_EQ(row[3], "-4 (-2)");
    // This column shows the magnitude without the run's sign, unlike the -4 above, and its change
    // is 4.0 - 6.0 = -2.0. A signed difference would give -10 for two runs that merely go opposite
    // ways.
    EXPECT_EQ(row[5], "4.0 (-2.0)");
    EXPECT_EQ(phaseNamed(back, "cycle 1"), nullptr);
}

// A run's warnings mark its row, "!!" where its figures cannot be trusted
// and "!" for the others, and their titles stand in a column of their own.
TEST(ProfileRunSet, ARunsWarningsMarkItsRowAndFillTheirColumn)
{
    struct Case {
        const char* what;
        std::vector<RunWarning> warnings;
        bool baseline;
        std::string run, column;
    };
    // The graver mark wins where a run has several warnings, and the titles are joined in the
    // order the warnings were added.
    const Case cases[] = {
        {"none", {}, false, "#1", ""},
        {"late feeds", {{WarningKind::SamplingGaps, 12, 40, "1 over 30.00 ms"}}, false, "#2 !", "sampling gaps"},
        {"lost, and dry",
         {{WarningKind::DriveLost, 20, 30, "9 reads of -1"}, {WarningKind::Underrun, 25, 25, "1 time(s)"}},
         false,
         "#3 !!",
         "drive lost, buffer underrun"},
        {"tripped, the baseline",
         {{WarningKind::Tripped, 50, 50, "Following Error Trip"}},
         true,
         "#4 baseline !!",
         "tripped"},
    };
    // The set is shared by the cases and numbers its runs as they are added, so the expected "#1"
    // to "#4" are the cases' positions: reordering the cases changes them.
    ProfileRunSet set;
    for (const Case& c : cases) {
        ProfileRecord record = trapezoid(+1, 3);
        for (const RunWarning& w : c.warnings) record.warnings.add(w);
        set.add(record);
        const ShownProfileRun& run = set.runs().back();
        // This has to follow the add, since the run's number comes from the set, and precede the
        // cells, which show the baseline.
        if (c.baseline) set.setBaseline(run.number);
        EXPECT_EQ(cell(run, set.baseline(), "Run"), c.run) << c.what;
        EXPECT_EQ(cell(run, set.baseline(), "Warnings"), c.column) << c.what;
    }
    ASSERT_LT(profileWarningsColumn(), profileRunColumns().size());
    EXPECT_EQ(profileRunColumns()[profileWarningsColumn()].title, "Warnings");
}

// The error reads come in bursts between the feeds: the pause while the
// buffer is fed is no gap, a feed held up for more than 3 x its period is.
// A trip seen in the ramp and still down at the end marks every phase after
// it, not the ramp alone.
TEST(ProfileWarnings, ATripStillDownAtTheEndMarksEveryPhaseFromIt)
{
    // The flags word has its bits set except the one for the following error: here the cleared bit
    // is the one that names the trip.
    const DriveAtEnd tripped{6301, MoveRoomBit | StatusFaultBit, FaultFlagsMask & ~FaultFollowingError, 2, 5};
    // The trip was seen at 14.7 ms and the run ended at 300, so the warning spans 14.7 to 300. It
    // touches the ramp's last 0.3 ms and the phases after it, but not the phase below that ends at
    // 14 ms.
    const RunWarnings warnings = endWarnings({{}, 0}, tripped, 6301, 300.0, 14.7);
    for (const ProfilePhase& phase : {ProfilePhase{"ramp up", 0, 15}, ProfilePhase{"cruise", 15, 200},
                                      ProfilePhase{"ramp down", 200, 215}, ProfilePhase{"settle", 215, 300}})
        EXPECT_TRUE(phaseWarnings(warnings, phase).has(WarningKind::Tripped)) << phase.name;
    EXPECT_FALSE(phaseWarnings(warnings, ProfilePhase{"before", 0, 14}).has(WarningKind::Tripped));
}

TEST(ProfileWarnings, TheReadsGapsAreTheFeedsHeldUp)
{
    // Three reads 0.3 ms apart after each feed, the feeds `periodMs` apart
    // and the one after `heldMs` later still.
    const auto bursts = [](double loopMs, double periodMs, double heldAt, double heldMs) {
        ProfileRecord r;
        r.effectiveLoopMs = loopMs;
        double feed = 0;
        for (int k = 0; k < 20; ++k, feed += periodMs) {
            // The delay stays in `feed`, so later feeds shift with it and the window is hit once.
            // With 40 and 9, the feed due at 40 goes out at 49 and the next at 53, past the
            // window's end at 44. A heldAt of 1e9 is never reached.
            if (feed >= heldAt && feed < heldAt + periodMs) feed += heldMs;
            for (int i = 0; i < 3; ++i) r.errors.push_back({feed + 0.3 * i, k});
        }
        return r;
    };
    struct Case {
        const char* what;
        ProfileRecord record;
        std::vector<std::pair<double, double>> gaps;
    };
    // A gap runs from the last read of one burst to the first of the next. Feeds 4 ms apart allow
    // 12 ms: held 9 ms, 49 - 36.6 = 12.4 is a gap; held 7 ms, 47 - 36.6 = 10.4 is none. Feeds 10
    // ms apart allow 30: 34.4 is a gap, 24.4 is none. With the loop unknown the same limit of 30
    // is met, and 39.4 exceeds it.
    const Case cases[] = {
        {"1 ms loop, a feed every 4 ms", bursts(1, 4, 1e9, 0), {}},
        {"1 ms loop, a feed 9 ms late", bursts(1, 4, 40, 9), {{36.6, 49}}},
        {"1 ms loop, a feed 7 ms late", bursts(1, 4, 40, 7), {}},
        {"4 ms loop, a feed every 10 ms", bursts(4, 10, 1e9, 0), {}},
        {"4 ms loop, a feed 25 ms late", bursts(4, 10, 100, 25), {{90.6, 125}}},
        {"4 ms loop, a feed 15 ms late", bursts(4, 10, 100, 15), {}},
        {"unknown loop, feeds every 10 ms, one 30 ms late", bursts(0, 10, 50, 30), {{40.6, 80}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<double, double>> gaps;
        for (const SampleGap& g : profileSampleGaps(c.record)) gaps.emplace_back(g.fromMs, g.toMs);
        // A fatal check, because the loop below indexes both lists by the same i.
        ASSERT_EQ(gaps.size(), c.gaps.size()) << c.what;
        for (size_t i = 0; i < gaps.size(); ++i) {
            EXPECT_NEAR(gaps[i].first, c.gaps[i].first, 1e-9) << c.what;
            EXPECT_NEAR(gaps[i].second, c.gaps[i].second, 1e-9) << c.what;
        }
    }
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
    // As a double the sum is 0.30000000000000004. Written with too few digits it would come back
    // as 0.3 and fail the exact comparison below.
    sine.planned.SinePhase = 0.1 + 0.2; // no short decimal
    // What was not recorded has to come back as absent, not as 0, or the records would differ.
    sine.tuning.reset();
    sine.positionBefore.reset();
    sine.positionAfter.reset();
    // Numbers with a hole between them show that the run numbers are carried by the file and not
    // counted anew on reading.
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
    // The first "time_ms" is the column line of run 4, so the unknown line lands inside that run's
    // header, where the known ones are read.
    later.insert(later.find("time_ms"), "# plant run=4 name=leadscrew\n");
    EXPECT_EQ(parseProfileRuns(later).runs.size(), 2u);
}

// A run's warnings come back from its file, and with them the phase figures
// that leave out the reads the drive did not answer truly.
TEST(ProfileRunCsv, WarningsComeBackAndKeepThePhaseFiguresAsRecorded)
{
    ProfileRecord lost = trapezoid(+1, 3);
    for (TimedValue& e : lost.errors)
        if (e.ms >= 21 && e.ms <= 25) e.value = -1; // the idle line, in the cruise
    // Read i stands at 2i + 1 ms, so index 12 is 25 ms. It has to be set after the loop, which
    // would otherwise turn it into -1 again.
    lost.errors[12].value = 30000;                  // at 25 ms: a garbled read
    // The span from 20.5 to 25.5 ms takes in the three spoiled reads at 21, 23 and 25 ms, and none
    // of their neighbours at 19 and 27.
    lost.warnings.add(WarningKind::DriveLost, 20.5, "3 reads of -1", 25.5);
    lost.warnings.add(WarningKind::SamplingGaps, 33, "1 over 30.00 ms (3 x 10.000 ms), the largest 31.00 ms", 64);
    const ProfileRecord clean = trapezoid(-1, 2);
    const std::string text = formatProfileRuns({{1, &lost}, {2, &clean}});
    EXPECT_NE(text.find("trip_threshold=1000\n# warning kind=drive_lost at_ms=20.5000 until_ms=25.5000 detail=3 "
                        "reads of -1\n# warning kind=sampling_gaps at_ms=33.0000"),
              std::string::npos)
        << text;

    const ParsedProfileRuns back = parseProfileRuns(text);
    ASSERT_EQ(back.error, "");
    ASSERT_EQ(back.runs.size(), 2u);
    EXPECT_EQ(back.runs[0].warnings, lost.warnings);
    EXPECT_EQ(back.runs[0], lost);
    EXPECT_EQ(back.runs[1], clean) << "a run without warnings takes none of the run before";

    // The set works out the phases from the record it is given, so both sets agree only if the
    // reads and the warning spans came back from the file.
    ProfileRunSet recorded, reopened;
    recorded.add(lost);
    reopened.add(back.runs[0]);
    const auto& phases = recorded.runs()[0].phases;
    ASSERT_EQ(reopened.runs()[0].phases.size(), phases.size());
    for (size_t i = 0; i < phases.size(); ++i) {
        EXPECT_EQ(reopened.runs()[0].phases[i].samples, phases[i].samples) << phases[i].phase.name;
        EXPECT_EQ(phaseRow(reopened.runs()[0].phases[i], nullptr), phaseRow(phases[i], nullptr))
            << phases[i].phase.name;
    }
    const PhaseStatistics* cruise = phaseNamed(reopened.runs()[0], "cruise");
    ASSERT_NE(cruise, nullptr);
    // 2 steps x scale 3 = 6; with the garbled read counted it would be 30000.
    EXPECT_EQ(cruise->largest, 6) << "the garbled read within the lost span is left out";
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

    ProfileRecord warned = run;
    warned.warnings.add(WarningKind::Tripped, 30, "Following Error Trip", 30);
    const std::string withWarning = formatProfileRuns({{1, &warned}});
    const auto inWarning = [&](const std::string& from, const std::string& to) {
        return test::replacedIn(withWarning, from, to);
    };
    const std::string warningLine =
        "# warning kind=tripped at_ms=30.0000 until_ms=30.0000 detail=Following Error Trip\n";
    const std::vector<test::FaultyText> warningCases = {
        {inWarning("kind=tripped", "kind=frobbed"), "line 3: a warning of no known kind"},
        {inWarning("at_ms=30.0000", "at_ms=soon"), "line 3: a warning's time is not a number"},
        {inWarning(" detail=Following", " note=Following"), "line 3: a warning line has no detail"},
        {inWarning(warningLine, "") + warningLine,
         "line 47: a warning belongs between its run's header and its column line"},
    };
    test::expectEachRefused(parseProfileRuns, warningCases);
}

} // namespace
} // namespace zephan
