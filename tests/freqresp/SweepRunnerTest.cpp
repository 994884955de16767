// The whole sweep, fed and read through the narrow drive interface, against
// a fake drive running the known loop on a virtual clock.
#include "freqresp/SweepRunner.h"
#include "AnalyticFigures.h"
#include "FakeLoopDrive.h"
#include "drive/DriveRegisterMap.h"
#include "freqresp/CurrentCeiling.h"
#include "freqresp/LoopFigures.h"
#include "freqresp/PlantFit.h"
#include "freqresp/SweepLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace zephan::freqresp {
namespace {

using testing::FakeLoopDrive;
using testing::KnownLoop;

SweepSetup setupFor(const KnownLoop& loop)
{
    SweepSetup setup;
    setup.settings.travelLimitSteps = 2000;
    setup.timing = {loop.servoS, loop.points};
    return setup;
}

// A few grid points, none added around the peak.
SweepSetup gridOnly(const KnownLoop& loop, double fromHz, double toHz, int pointsPerDecade)
{
    SweepSetup setup = setupFor(loop);
    setup.settings.fromHz = fromHz;
    setup.settings.toHz = toHz;
    setup.settings.pointsPerDecade = pointsPerDecade;
    setup.settings.refinementPoints = 0;
    return setup;
}

// A sweep on `drive`'s virtual clock, run to its end without a stop.
SweepResult sweepToTheEnd(FakeLoopDrive& drive, const SweepSetup& setup)
{
    std::atomic<bool> stop{false};
    return SweepRunner(
               drive, [&] { return drive.nowMs(); }, setup)
        .run({}, stop);
}

struct RunCase {
    const char* name;
    int points;
    double loopPhaseMs;
};

class SweepOnFakeDrive : public ::testing::TestWithParam<RunCase> {};

TEST_P(SweepOnFakeDrive, MeasuresTheLoopWithinItsTargets)
{
    KnownLoop loop;
    loop.points = GetParam().points;
    FakeLoopDrive drive(loop, GetParam().loopPhaseMs, 11);
    const SweepSetup setup = setupFor(loop);
    std::vector<SweepProgress> reports;
    std::atomic<bool> stop{false};
    const SweepResult r = SweepRunner(
                              drive, [&] { return drive.nowMs(); }, setup)
                              .run([&](const SweepProgress& p) { reports.push_back(p); }, stop);

    ASSERT_EQ(r.outcome, SweepOutcome::Completed) << r.message;
    EXPECT_EQ(drive.underruns(), 0);
    EXPECT_EQ(drive.dropped(), 0);
    EXPECT_EQ(r.takeSlips, 0);
    EXPECT_GT(r.statusEdges, 20);
    EXPECT_TRUE(drive.idle());
    EXPECT_EQ(drive.commanded(), 0.0); // back where it started

    // The grid and four points around its largest |S|.
    ASSERT_EQ(r.points.size(), 15u);
    const auto peak = std::max_element(r.points.begin(), r.points.end(), [](const auto& a, const auto& b) {
        return !a.aroundPeak && !b.aroundPeak && std::abs(a.estimate.sensitivity) < std::abs(b.estimate.sensitivity);
    });
    int below = 0, above = 0, longer = 0;
    const double longerGoal = std::sin(LongerWindowAboveDeg * std::numbers::pi / 180.0);
    for (const SweepPoint& p : r.points) {
        SCOPED_TRACE(p.plan.hz);
        const auto truth = loop.sensitivity(p.plan.hz);
        EXPECT_NEAR(decibels(std::abs(p.estimate.sensitivity)), decibels(std::abs(truth)), 0.3);
        EXPECT_NEAR(std::arg(p.estimate.sensitivity / truth) * 180 / std::numbers::pi, 0.0, 3.0);
        // Near |T| = -20 dB, T = 1 - S magnifies S's error tenfold: the
        // takes timed to a few microseconds keep it within 4 degrees there.
        const Complex t = 1.0 - p.estimate.sensitivity, trueT = 1.0 - truth;
        if (decibels(std::abs(trueT)) >= -20.0) {
            EXPECT_NEAR(decibels(std::abs(t / trueT)), 0.0, 0.5);
            EXPECT_NEAR(std::arg(t / trueT) * 180 / std::numbers::pi, 0.0, 4.0);
        }
        EXPECT_EQ(p.attempts, 1) << "a longer window is not a try";
        // Where T's bar was too wide the point was measured again over a
        // longer window; the shortest stands elsewhere.
        const PlannedPoint shortest = PlannedPoint::at(p.plan.hz);
        const double tBar =
            LoopPoint{p.plan.hz, p.estimate.sensitivity}.complementaryRelativeError(p.estimate.relativeError);
        EXPECT_EQ(p.plan.settleCycles, shortest.settleCycles);
        if (p.plan.measureCycles == shortest.measureCycles) {
            EXPECT_TRUE(tBar <= longerGoal || decibels(std::abs(t)) < -20.0) << tBar;
        } else {
            ++longer;
            EXPECT_GE(p.plan.measureCycles, PlannedPoint::at(p.plan.hz, 2).measureCycles);
            EXPECT_LE(p.plan.measureCycles, PlannedPoint::at(p.plan.hz, LongestWindowFactor).measureCycles);
        }
        // The amplitude aims at 100 counts of error unless travel caps it;
        // above the peak, where |S| is guessed from below it, less.
        if (!p.atTravelLimit) {
            EXPECT_GT(std::abs(p.estimate.errorPhasor), 40.0) << p.amplitudeSteps;
            EXPECT_LT(std::abs(p.estimate.errorPhasor), 200.0) << p.amplitudeSteps;
        }
        if (p.aroundPeak) (p.plan.hz < peak->plan.hz ? below : above)++;
    }
    EXPECT_EQ(below, 2);
    EXPECT_EQ(above, 2);
    // Near |T| = -20 dB even 100 counts of error leave T's bar too wide.
    EXPECT_GE(longer, 1);
    EXPECT_LE(longer, 4);

    // Progress once per point, and an estimate of the time that holds.
    ASSERT_EQ(reports.size(), 15u);
    EXPECT_EQ(reports.back().pointsDone, 15);
    EXPECT_EQ(reports.back().pointsPlanned, 15);
    // The points measured again over a longer window add their time as
    // they are queued.
    EXPECT_NEAR(r.streamingMs / reports.back().estimatedTotalMs, 1.0, 0.08);
    EXPECT_GT(reports.back().estimatedTotalMs, reports.front().estimatedTotalMs);
}

INSTANTIATE_TEST_SUITE_P(Loops, SweepOnFakeDrive,
                         ::testing::Values(RunCase{"loop2ms", 2, 0.137}, RunCase{"loop4ms", 4, 0.733}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SweepRun, RepeatsAPointWhoseTakesSlipped)
{
    KnownLoop loop;
    FakeLoopDrive drive(loop, 0.5, 3);
    drive.stallAt(7000.0, 120.0); // the PC held up for longer than the buffer lasts
    const SweepResult r = sweepToTheEnd(drive, setupFor(loop));
    ASSERT_EQ(r.outcome, SweepOutcome::Completed) << r.message;
    EXPECT_GE(drive.underruns(), 1);
    EXPECT_GE(r.takeSlips, 1);
    const auto repeated =
        std::count_if(r.points.begin(), r.points.end(), [](const SweepPoint& p) { return p.attempts > 1; });
    EXPECT_EQ(repeated, 1);
    for (const SweepPoint& p : r.points) {
        const auto truth = loop.sensitivity(p.plan.hz);
        EXPECT_NEAR(decibels(std::abs(p.estimate.sensitivity)), decibels(std::abs(truth)), 0.3) << p.plan.hz;
        EXPECT_NEAR(std::arg(p.estimate.sensitivity / truth) * 180 / std::numbers::pi, 0.0, 3.0) << p.plan.hz;
    }
}

// A sweep of 8 and 80 Hz: the last point's bar in T calls for a longer
// window only once it has played out. The drive is kept fed at rest until
// then, and the point starts again from phase 0.
TEST(SweepRun, KeepsTheDriveFedUntilTheLastPointIsDecidedOn)
{
    KnownLoop loop;
    FakeLoopDrive drive(loop, 0.6, 13);
    const SweepResult r = sweepToTheEnd(drive, gridOnly(loop, 8.0, 80.0, 1));
    ASSERT_EQ(r.outcome, SweepOutcome::Completed) << r.message;
    EXPECT_EQ(drive.underruns(), 0);
    EXPECT_EQ(r.takeSlips, 0);
    EXPECT_TRUE(drive.idle());
    EXPECT_EQ(drive.commanded(), 0.0);
    const SweepPoint& top = r.points.back();
    ASSERT_DOUBLE_EQ(top.plan.hz, 80.0);
    EXPECT_GT(top.plan.measureCycles, PlannedPoint::at(top.plan.hz).measureCycles);
    const auto truth = loop.sensitivity(top.plan.hz);
    EXPECT_NEAR(std::arg(top.estimate.sensitivity / truth) * 180 / std::numbers::pi, 0.0, 3.0);
}

// The PC held up right at the status edge: the call's middle no longer
// tells when its byte was latched, so such a call times no edge (as slow
// reads are left out), or each of them would place the takes late.
TEST(SweepRun, LeavesOutEdgesTimedByAHeldUpStatusCall)
{
    KnownLoop loop;
    FakeLoopDrive drive(loop, 0.3, 17);
    drive.holdUpEdges(0.8);
    const SweepResult r = sweepToTheEnd(drive, gridOnly(loop, 31.6, 100.0, 4));
    ASSERT_EQ(r.outcome, SweepOutcome::Completed) << r.message;
    EXPECT_EQ(r.takeSlips, 0);
    EXPECT_GT(r.statusEdges, 20); // the edges not held up
    ASSERT_EQ(r.points.size(), 3u);
    // Timed by the held-up calls, the takes would fall late and S's phase
    // run ahead by several error bars: 0.8 to 3.3 degrees at these points.
    for (const SweepPoint& p : r.points) {
        SCOPED_TRACE(p.plan.hz);
        EXPECT_NEAR(std::arg(p.estimate.sensitivity / loop.sensitivity(p.plan.hz)) * 180 / std::numbers::pi, 0.0, 1.0);
    }
}

TEST(SweepPlan, AsksForALongerWindowByTheErrorBarInT)
{
    const double goal = std::sin(LongerWindowAboveDeg * std::numbers::pi / 180.0);
    struct Case {
        const char* what;
        Complex s;
        double sRelativeError;
        int factor;
    };
    const Complex near1 = std::polar(1.0, 5.0 * std::numbers::pi / 180.0); // |T| 0.087: -21 dB
    const Complex s088 = 0.88;                                             // |T| 0.12
    const double gain = 0.88 / 0.12;                                       // T's bar over S's there
    const Case cases[] = {
        {"the loop follows: T's bar is S's, small", 0.05, 0.02, 1},
        {"T below -20 dB: its phase is not what margins are read by", near1, 0.05, 1},
        {"T's bar just under the goal", s088, 0.99 * goal / gain, 1},
        {"just over: twice the window", s088, 1.01 * goal / gain, 2},
        {"1.8 x the goal: 3.24, rounded up", s088, 1.8 * goal / gain, 4},
        {"far over: at most the longest", s088, 10.0 * goal / gain, LongestWindowFactor},
        {"S opposite 1: T's bar a 0.6 of S's", std::polar(1.5, 3.0), 2.0 * goal, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(longerWindowFactor({50.0, c.s}, c.sRelativeError), c.factor) << c.what;
    // The window grows by whole cycles, at least two.
    EXPECT_EQ(PlannedPoint::at(100.0, 3).measureCycles, 90);
    EXPECT_EQ(PlannedPoint::at(1.0, 4).measureCycles, 2); // two periods outlast four shortest windows
}

// Over the shortest window the sine's phase at the servo loops, which
// repeats every q loops, slips by one of its q steps at least.
double slipOverWindow(double hz, double servoS, int q)
{
    const double loops = PlannedPoint::at(hz).measureMs() * 1e-3 / servoS;
    const double cyclesPerLoop = hz * servoS;
    return std::abs(cyclesPerLoop * q - std::round(cyclesPerLoop * q)) * loops;
}

TEST(SweepPlan, MovesAFrequencyOffAShortPatternOfServoLoops)
{
    struct Case {
        const char* what;
        double hz;
        double servoS;
        int patternLoops; // 0: left as it is
        bool up = true;   // moved to the nearer side
    };
    const Case cases[] = {
        {"100 Hz on 1 ms: ten loops a cycle", 100.0, 1e-3, 10},
        {"a hair below it still locks over 300 ms", 99.93, 1e-3, 10, false},
        {"50 Hz: twenty loops", 50.0, 1e-3, 20},
        {"62.5 Hz: sixteen", 62.5, 1e-3, 16},
        {"100 Hz on 0.5 ms: twenty", 100.0, 0.5e-3, 20},
        {"63.1 Hz: no short pattern", 63.0957, 1e-3, 0},
        {"80 Hz: a pattern of 25 loops spreads the rounding", 80.0, 1e-3, 0},
        {"10 Hz: a hundred loops a cycle", 10.0, 1e-3, 0},
        {"1 Hz", 1.0, 1e-3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double moved = clearOfServoLoops(c.hz, c.servoS);
        if (c.patternLoops == 0) {
            EXPECT_EQ(moved, c.hz);
            continue;
        }
        EXPECT_LT(slipOverWindow(c.hz, c.servoS, c.patternLoops), 1.0);
        EXPECT_NE(moved, c.hz);
        EXPECT_NEAR(moved, c.hz, 0.005 * c.hz);
        EXPECT_EQ(moved > c.hz, c.up);
        EXPECT_GE(slipOverWindow(moved, c.servoS, c.patternLoops), 1.0 - 1e-9);
        EXPECT_EQ(clearOfServoLoops(moved, c.servoS), moved) << "moved clear for good";
    }
}

TEST(SweepRun, AFaultFailsTheRunWithTheReason)
{
    KnownLoop loop;
    FakeLoopDrive drive(loop, 0.2, 5);
    drive.faultAt(5000.0);
    const SweepResult r = sweepToTheEnd(drive, setupFor(loop));
    EXPECT_EQ(r.outcome, SweepOutcome::Failed);
    EXPECT_NE(r.message.find("fault"), std::string::npos) << r.message;
    EXPECT_LT(r.points.size(), 11u);
}

// The drive faulting for a moment while the sweep streams: a point whose
// window saw it is measured once more, or the sweep fails and says why;
// either way the result says what happened, and no point keeps what the
// fault did to it.
TEST(SweepRun, AFaultMidSweepIsMeasuredAroundOrFailsTheSweep)
{
    struct Case {
        const char* name;
        std::function<void(FakeLoopDrive&)> plant;
        bool mayComplete;
        std::vector<std::string> failures; // what a failure names, any of them
    };
    const Case cases[] = {
        {"unplugged for 20 frames", [](FakeLoopDrive& d) { d.unplugAt(7600.0, 6.0); }, true, {"does not answer"}},
        {"garbled for 1 ms", [](FakeLoopDrive& d) { d.garbleAt(7150.0, 1.0); }, true, {}},
        {"garbled for 30 ms", [](FakeLoopDrive& d) { d.garbleAt(6000.0, 30.0); }, true, {"answers come garbled"}},
        {"reset, the loop as saved", [](FakeLoopDrive& d) { d.resetAt(8100.0); }, true, {"does not answer"}},
        {"reset, an unsaved Kp",
         [](FakeLoopDrive& d) {
             d.setRegister(RegKp, 250, 100);
             d.resetAt(8100.0);
         },
         false,
         {"does not answer", "Kp 100 (was 250)"}},
        {"tripped", [](FakeLoopDrive& d) { d.faultAt(5000.0); }, false, {"Following Error trip"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KnownLoop loop;
        FakeLoopDrive drive(loop, 0.2, 5);
        c.plant(drive);
        const SweepResult r = sweepToTheEnd(drive, setupFor(loop));
        if (r.outcome == SweepOutcome::Failed) {
            EXPECT_TRUE(std::any_of(c.failures.begin(), c.failures.end(), [&](const std::string& f) {
                return r.message.find(f) != std::string::npos;
            })) << r.message;
        } else {
            ASSERT_TRUE(c.mayComplete) << "completed";
            ASSERT_EQ(r.outcome, SweepOutcome::Completed) << r.message;
            EXPECT_TRUE(r.warnings.figuresUntrusted());
            EXPECT_TRUE(
                std::any_of(r.points.begin(), r.points.end(), [](const SweepPoint& p) { return p.attempts > 1; }));
        }
        for (const SweepPoint& p : r.points) {
            const auto truth = loop.sensitivity(p.plan.hz);
            EXPECT_NEAR(decibels(std::abs(p.estimate.sensitivity)), decibels(std::abs(truth)), 0.3) << p.plan.hz;
            EXPECT_NEAR(std::arg(p.estimate.sensitivity / truth) * 180 / std::numbers::pi, 0.0, 3.0) << p.plan.hz;
        }
    }
}

// Of the status byte the sweep reads only the room bit: a drive whose other
// bits mean something else than the bench's (none "engaged", a "fault", no
// "moving", or every one set) is swept all the same.
TEST(SweepRun, ReadsNoStatusBitButTheRoomBit)
{
    for (const int32_t other : {0, StatusFaultBit, StatusFaultBit | StatusMovingBit, 0xFF}) {
        SCOPED_TRACE(other);
        KnownLoop loop;
        FakeLoopDrive drive(loop, 0.4, 19);
        drive.otherStatusBits(other);
        const SweepResult r = sweepToTheEnd(drive, gridOnly(loop, 2.0, 50.0, 2));
        ASSERT_EQ(r.outcome, SweepOutcome::Completed) << r.message;
        EXPECT_FALSE(r.warnings.any()) << warningsLine(r.warnings);
        EXPECT_EQ(r.points.size(), 4u);
        for (const SweepPoint& p : r.points) {
            const auto truth = loop.sensitivity(p.plan.hz);
            EXPECT_NEAR(decibels(std::abs(p.estimate.sensitivity)), decibels(std::abs(truth)), 0.3) << p.plan.hz;
        }
    }
}

// Something on the axis swings at a point's own frequency while it is
// measured: its estimate jumps against its neighbours, well beyond its error
// bar. It is measured again: when the swing has passed, the second measure
// stands unmarked; when it lasts, the two measures disagree and the point
// is marked.
TEST(SweepRun, APointThatJumpsAgainstItsNeighboursIsMeasuredAgainOrMarked)
{
    KnownLoop loop;
    const SweepSetup setup = gridOnly(loop, 1.0, 40.0, 4);
    struct Run {
        SweepResult result;
        std::vector<SweepProgress> reports;
    };
    const auto sweep = [&](double swingFromMs, double swingUntilMs, double hz) {
        FakeLoopDrive drive(loop, 0.3, 23);
        if (hz > 0) drive.oscillateFrom(swingFromMs, 60.0, hz, swingUntilMs);
        Run run;
        std::atomic<bool> stop{false};
        run.result = SweepRunner(
                         drive, [&] { return drive.nowMs(); }, setup)
                         .run([&](const SweepProgress& p) { run.reports.push_back(p); }, stop);
        return run;
    };
    const auto offTruth = [&](const SweepPoint& p) {
        return std::abs(std::log(p.estimate.sensitivity / loop.sensitivity(p.plan.hz)));
    };
    const Run clean = sweep(0, 0, 0);
    ASSERT_EQ(clean.result.outcome, SweepOutcome::Completed) << clean.result.message;
    ASSERT_EQ(clean.result.points.size(), 8u);
    for (const SweepPoint& p : clean.result.points) EXPECT_TRUE(p.warning.empty()) << p.plan.hz << ": " << p.warning;
    // The fourth point (5.62 Hz), swung over the second half of its window.
    const SweepPoint target = clean.result.points[3];
    const double doneMs = clean.reports[3].elapsedMs;
    ASSERT_NEAR(target.plan.hz, clean.reports[3].lastHz, 1e-9);
    EXPECT_LT(offTruth(target), 0.05);

    // Begun and ended as the swing crosses zero: no read jumps.
    const double cycleMs = 1000.0 / target.plan.hz;
    const double swingFromMs = std::ceil((doneMs - 0.5 * target.plan.measureMs()) / cycleMs) * cycleMs;
    const Run passing = sweep(swingFromMs, std::floor(doneMs / cycleMs) * cycleMs, target.plan.hz);
    ASSERT_EQ(passing.result.outcome, SweepOutcome::Completed) << passing.result.message;
    ASSERT_EQ(passing.result.points.size(), clean.result.points.size());
    EXPECT_EQ(passing.reports.size(), clean.reports.size()) << "a point measured again is no new point";
    const SweepPoint& again = passing.result.points[3];
    EXPECT_TRUE(again.warning.empty()) << again.warning;
    EXPECT_FALSE(passing.result.warnings.any()) << warningsLine(passing.result.warnings);
    EXPECT_LT(offTruth(again), 0.05) << "measured again once the swing had passed";

    // A swing that lasts, a little off the point's frequency: it meets the
    // second measure at another phase.
    const Run lasting = sweep(swingFromMs, std::numeric_limits<double>::infinity(), 1.05 * target.plan.hz);
    ASSERT_EQ(lasting.result.outcome, SweepOutcome::Completed) << lasting.result.message;
    const SweepPoint& marked = lasting.result.points[3];
    EXPECT_NE(marked.warning.find("jumped against its neighbours and was measured twice: they differ by"),
              std::string::npos)
        << marked.warning;
    for (const SweepPoint& p : lasting.result.points) {
        if (p.plan.hz != marked.plan.hz) {
            EXPECT_TRUE(p.warning.empty()) << p.plan.hz << ": " << p.warning;
        }
    }
}

// An axis that swings on its own (its error no longer follows the sine) is
// not measured: the point is tried again, then the sweep ends and says why,
// instead of exciting the axis to the last point.
TEST(SweepRun, AnAxisOscillatingOnItsOwnEndsTheSweep)
{
    KnownLoop loop;
    FakeLoopDrive drive(loop, 0.3, 7);
    drive.oscillateFrom(4000.0, 3000.0, 13.7);
    const SweepResult r = sweepToTheEnd(drive, setupFor(loop));
    EXPECT_EQ(r.outcome, SweepOutcome::Failed);
    EXPECT_NE(r.message.find("oscillating on its own"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("3 tries"), std::string::npos) << r.message;
    EXPECT_LT(r.points.size(), 11u);
    for (const SweepPoint& p : r.points) EXPECT_GT(p.estimate.coherence, 0.9) << p.plan.hz;
}

TEST(SweepRun, StopEndsTheSineAtAZeroCrossingAndSaysSo)
{
    KnownLoop loop;
    FakeLoopDrive drive(loop, 0.2, 9);
    std::atomic<bool> stop{false};
    int seen = 0;
    const SweepResult r = SweepRunner(
                              drive, [&] { return drive.nowMs(); }, setupFor(loop))
                              .run(
                                  [&](const SweepProgress& p) {
                                      seen = p.pointsDone;
                                      if (p.pointsDone == 3) stop = true;
                                  },
                                  stop);
    EXPECT_EQ(r.outcome, SweepOutcome::Stopped);
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(r.points.size(), 3u);
    EXPECT_EQ(seen, 3);
    EXPECT_TRUE(drive.idle());
    EXPECT_NEAR(drive.commanded(), 0.0, 1.0);
    // It stopped within half a cycle of the fourth point (2.5 Hz) after the third was done.
    EXPECT_LT(r.streamingMs, 3000.0 + 1900.0 + 1200.0 + 800.0 + 400.0);
}

// A stop ends the run within half a second of the drive's time, whatever the
// sweep was waiting for: room in a buffer whose moves go nowhere (as after a
// signal, which lets no write out), a point's settle window, a low frequency's
// zero crossing many seconds away, room that never comes back. Where the moves
// reach the drive it is at rest at the end.
TEST(SweepRun, AStopEndsTheRunWithinHalfASecondWhateverItWaitsFor)
{
    enum class Drive { Sound, DropsMoves, TakesNoMoves };
    const struct {
        const char* moment;
        double fromHz;
        double stopAtMs;
        Drive drive;
    } cases[] = {
        {"mid-feed, the moves going nowhere", 5.0, 1500.0, Drive::DropsMoves},
        {"in the settle window of a 0.5 Hz point", 0.5, 200.0, Drive::Sound},
        {"in a 0.05 Hz point, its zero crossing 7 s on", 0.05, 3000.0, Drive::Sound},
        {"waiting for room that never comes", 5.0, 1500.0, Drive::TakesNoMoves},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        KnownLoop loop;
        FakeLoopDrive drive(loop, 0.2, 11);
        // A signal drops the writes before the run sees the stop: zephanctl
        // looks for it every 20 ms, a loaded machine later.
        if (c.drive == Drive::DropsMoves) drive.dropMovesFrom(c.stopAtMs - 100.0);
        if (c.drive == Drive::TakesNoMoves) drive.takeNoMovesFrom(c.stopAtMs);
        SweepSetup setup = setupFor(loop);
        setup.settings.fromHz = c.fromHz;
        std::atomic<bool> stop{false};
        bool gaveUp = false;
        const auto clock = [&] {
            stop = stop || drive.nowMs() >= c.stopAtMs;
            // A run that goes on is failed here, on the drive's clock, rather than left hanging.
            if (!gaveUp && drive.nowMs() > c.stopAtMs + 60000.0) {
                gaveUp = true;
                throw std::runtime_error("still running a minute after the stop");
            }
            return drive.nowMs();
        };
        const SweepResult r = SweepRunner(drive, clock, setup).run({}, stop);
        // A drive that takes no move may fail the run before the stop ends it.
        EXPECT_TRUE(r.outcome == SweepOutcome::Stopped ||
                    (c.drive == Drive::TakesNoMoves && r.outcome == SweepOutcome::Failed))
            << r.message;
        EXPECT_LT(drive.nowMs() - c.stopAtMs, 500.0);
        if (c.drive == Drive::Sound) {
            EXPECT_TRUE(drive.idle());
        }
    }
}

TEST(SweepRun, HoldsThePeakCurrentUnderItsCeilingAndMarksPointsOverIt)
{
    KnownLoop loop;
    SweepSetup setup = setupFor(loop);
    setup.settings.refinementPoints = 0;
    setup.peakCurrentCeilingCounts = 1e9; // read, never binding
    FakeLoopDrive free(loop, 0.3, 21);
    const SweepResult unbounded = sweepToTheEnd(free, setup);
    ASSERT_EQ(unbounded.outcome, SweepOutcome::Completed) << unbounded.message;
    int32_t largest = 0;
    for (const SweepPoint& p : unbounded.points) {
        EXPECT_GT(p.peakCurrentCounts, 0) << p.plan.hz;
        EXPECT_FALSE(p.overCurrent) << p.plan.hz;
        largest = std::max(largest, p.peakCurrentCounts);
    }

    setup.peakCurrentCeilingCounts = 0.4 * largest;
    FakeLoopDrive held(loop, 0.3, 21);
    const SweepResult r = sweepToTheEnd(held, setup);
    ASSERT_EQ(r.outcome, SweepOutcome::Completed) << r.message;
    ASSERT_EQ(r.points.size(), unbounded.points.size());
    int heldPoints = 0, over = 0;
    for (const SweepPoint& p : unbounded.points) heldPoints -= p.currentHeld; // before anything was measured
    for (const SweepPoint& p : r.points) {
        heldPoints += p.currentHeld;
        over += p.overCurrent;
        EXPECT_EQ(p.overCurrent, p.peakCurrentCounts > *setup.peakCurrentCeilingCounts) << p.plan.hz;
        // Held down, the point still measures the loop.
        const auto truth = loop.sensitivity(p.plan.hz);
        EXPECT_NEAR(decibels(std::abs(p.estimate.sensitivity)), decibels(std::abs(truth)), 0.5) << p.plan.hz;
    }
    EXPECT_GE(heldPoints, 2);
    // A point over the ceiling is tried again lower; it keeps its mark only
    // when every try passed it.
    for (const SweepPoint& p : r.points) EXPECT_TRUE(!p.overCurrent || p.attempts == 3) << p.plan.hz;
    EXPECT_LE(over, 2);
    EXPECT_LT(held.largestVolts() * FakeLoopDrive::PeakCountsPerVolt, 0.8 * largest);
}

TEST(CurrentCeiling, CapsTheAmplitudeByTheCurrentPerStepBelow)
{
    EXPECT_FALSE(peakCurrentCeilingCounts(1.0, 0.0)); // a model without a current scale
    // Exactly: the register's whole counts are compared with it, and a
    // reading of 3 at a 1 A limit is at 60 %, not over it.
    EXPECT_EQ(*peakCurrentCeilingCounts(5 * AmpsPerLimitCount, 0.2), 3.0);
    EXPECT_EQ(*peakCurrentCeilingCounts(7 * AmpsPerLimitCount, 0.2), 4.2);
    // Per step: the reading and half a count (the register rounds), over the
    // amplitude; with |S| unknown, grown as the frequency above a reading.
    const std::vector<CurrentReading> readings = {{10.0, 100.0, 19.0}, {40.0, 50.0, 29.0}}; // 0.195, 0.59
    EXPECT_FALSE(currentCapSteps(10.0, 0.0, {}, 30.0));
    EXPECT_DOUBLE_EQ(*currentCapSteps(5.0, 0.0, readings, 30.0), 30.0 / 0.195);        // not shrunk below a reading
    EXPECT_DOUBLE_EQ(*currentCapSteps(20.0, 0.0, readings, 30.0), 30.0 / (0.195 * 2)); // the least bound
    EXPECT_DOUBLE_EQ(*currentCapSteps(40.0, 0.0, readings, 30.0), 30.0 / 0.59);
    EXPECT_DOUBLE_EQ(*currentCapSteps(10.0, 0.0, {{10.0, 50.0, 0.0}}, 3.0), 300.0); // a 0 is under half a count
    // A point tried again after passing the ceiling: that try was clipped
    // and reads low, so it only sets the least the current per step can be;
    // the next try follows the try that drew the most, whichever came first.
    std::vector<CurrentReading> tried = readings;
    tried.push_back({40.0, 50.0, 31.0}); // over: at least 0.62 per step
    tried.push_back({40.0, 30.0, 35.0}); // over: at least 1.17 per step
    EXPECT_DOUBLE_EQ(*currentCapSteps(40.0, 0.0, tried, 30.0), 30.0 / (35.0 / 30.0));
    std::swap(tried[2], tried[3]);
    EXPECT_DOUBLE_EQ(*currentCapSteps(40.0, 0.0, tried, 30.0), 30.0 / (35.0 / 30.0));
    EXPECT_FALSE(currentCapSteps(30.0, 0.0, {tried[2], tried[3]}, 30.0)); // tries over it above say nothing below

    // With |S| and |T| known below, the lesser of the two bounds on the rise.
    // A reading of 1 count at 100 steps draws at most 1.5 / 100 per step.
    const struct {
        const char* what;
        CurrentReading below;
        double hz, expectedS, capSteps;
    } rises[] = {
        // |C||S|: 2 x 5 = 10; |T|/|P|: 4 x 3 / 1.3 = 9.23, the lesser:
        // 3 / (0.015 x 9.23) = 21.67
        {"towards the |S| peak", {10.0, 100.0, 1.0, 0.4, 1.3}, 20.0, 2.0, 65.0 / 3.0},
        // |C||S|: 2 x 1 (|S| falls); |T|/|P|: 4 x 1.2 / 1.3: 3 / (0.015 x 2)
        {"past the peak, as the frequency", {10.0, 100.0, 1.0, 0.4, 1.3}, 20.0, 0.2, 100.0},
        // An integral's |S| rose 400 times in a decade; an inertia's current
        // at most 100 times, with |T| near 1: 100 x 1.56, over 1.5 / 1000
        // per step: 3 / 0.234
        {"far below the peak, with an integral", {1.0, 1000.0, 1.0, 0.0014, 1.0}, 10.0, 0.56, 500.0 / 39.0},
    };
    for (const auto& r : rises)
        EXPECT_NEAR(*currentCapSteps(r.hz, r.expectedS, {r.below}, 3.0), r.capSteps, 1e-9) << r.what;
    // A far reading bounds loosely: the nearer one's tighter bound holds,
    // 1.5 / 50 per step grown 1.25 x 1.25 x 1.56 / 1.05: 3 / 0.0696
    const std::vector<CurrentReading> twoBelow = {{1.0, 1000.0, 1.0, 0.0014, 1.0}, {8.0, 50.0, 1.0, 0.3, 1.05}};
    EXPECT_NEAR(*currentCapSteps(10.0, 0.56, twoBelow, 3.0), 560.0 / 13.0, 1e-9);
}

TEST(SweepLoop, PicksAnInterpolationForATwoToFourMillisecondLoop)
{
    struct Case {
        const char* name;
        int32_t reg21;
        std::optional<double> wantedMs;
        int32_t code;
        std::string problem;
    };
    const Case cases[] = {
        {"the drive's 4 ms kept", 26, std::nullopt, 2, ""},
        {"2 ms asked for at 1 ms servo", 26, 2.0, 1, ""},
        {"125 us x 1 point: 16 points", 0, std::nullopt, 4, ""},
        {"8 ms servo loop: too long", 6 << 3, std::nullopt, 0, "no effective loop of 2 to 4 ms"},
        {"3 ms cannot be made of 1 ms", 26, 3.0, 2, "no effective loop of 3 ms"},
        {"1 ms is too short", 26, 1.0, 2, "must be 2 to 4 ms"},
    };
    for (const Case& c : cases) {
        const SweepLoop loop = sweepLoopFor(c.reg21, c.wantedMs);
        EXPECT_EQ(loop.interpolCode, c.code) << c.name;
        if (c.problem.empty()) {
            EXPECT_TRUE(loop.problem.empty()) << c.name << ": " << loop.problem;
        } else {
            EXPECT_NE(loop.problem.find(c.problem), std::string::npos) << c.name << ": " << loop.problem;
        }
    }
}

TEST(SweepRun, RefusesWhatItCannotRunBeforeWritingAMove)
{
    KnownLoop loop;
    struct Refused {
        const char* why;
        SweepSetup setup;
        std::string expect;
    };
    SweepSetup shortLoop = setupFor(loop);
    shortLoop.timing.interpolPoints = 1; // 1 ms moves leave no time to read
    SweepSetup tooHigh = setupFor(loop);
    tooHigh.settings.toHz = 130.0; // beyond half the 250 Hz move rate
    SweepSetup backwards = setupFor(loop);
    backwards.settings.fromHz = 50.0, backwards.settings.toHz = 10.0;
    SweepSetup noTravel = setupFor(loop);
    noTravel.settings.travelLimitSteps = 0;
    for (const Refused& c :
         {Refused{"short loop", shortLoop, "no time to read"}, Refused{"too high", tooHigh, "half the move rate"},
          Refused{"backwards", backwards, "higher one"}, Refused{"no travel", noTravel, "travel limit"}}) {
        FakeLoopDrive drive(loop, 0.2, 1);
        const SweepResult r = sweepToTheEnd(drive, c.setup);
        EXPECT_EQ(r.outcome, SweepOutcome::Failed) << c.why;
        EXPECT_NE(r.message.find(c.expect), std::string::npos) << c.why << ": " << r.message;
        EXPECT_EQ(drive.writes(), 0) << c.why;
    }
    // A buffer already full: another stream is running.
    FakeLoopDrive busy(loop, 0.2, 1);
    busy.fillBuffer();
    const SweepResult r = sweepToTheEnd(busy, setupFor(loop));
    EXPECT_EQ(r.outcome, SweepOutcome::Failed);
    EXPECT_NE(r.message.find("another stream"), std::string::npos) << r.message;
}

} // namespace
} // namespace zephan::freqresp
