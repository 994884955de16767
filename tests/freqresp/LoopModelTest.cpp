// The control law, the held plant model, their closed loop and its figures
// against the closed forms of a known loop.
#include "AnalyticFigures.h"
#include "KnownLoop.h"
#include "freqresp/LoopFigures.h"
#include "freqresp/LoopPrediction.h"
#include "freqresp/PlantFit.h"
#include "freqresp/SweepPlan.h"

#include <gtest/gtest.h>

#include <numbers>
#include <stdexcept>
#include <vector>

namespace zephan::freqresp {
namespace {

using testing::KnownLoop;
using testing::SimulatedStep;
using testing::simulatedStep;

// One loop to test: the plant's pole and the drive's gains. The plant gain, servo period, points
// and supply stay at KnownLoop's defaults, so the cases differ only in these fields.
struct ModelCase {
    const char* name;
    double pole;
    DriveGains gains;
};

// The gains stand in the order Kp, Ki, Kd, Kd index. Pole 0 selects the double integrator branch
// of KnownLoop::plant, 100.2 the motor's. A Kd index of n takes the error's difference over n + 1
// servo loops, so the cases span 1 loop (index 0), 4 (index 3) and 6 (index 5).
const ModelCase Cases[] = {
    {"integratorKd100", 0.0, {100, 0, 100, 3}}, {"integratorKd150Ki1Index5", 0.0, {100, 1, 150, 5}},
    {"motorFactory", 100.2, {100, 0, 0, 3}},    {"motorKd100Ki10", 100.2, {100, 10, 100, 3}},
    {"motorIndex0", 100.2, {200, 0, 400, 0}},
};

// Both sides of each comparison start from the same case: this builds the reference loop, and
// predictionOf takes its plant, supply and servo period from it.
KnownLoop knownLoop(const ModelCase& c)
{
    KnownLoop loop;
    loop.pole = c.pole;
    loop.kp = c.gains.kp, loop.ki = c.gains.ki, loop.kd = c.gains.kd, loop.kdIndex = c.gains.kdIndex;
    return loop;
}

// The gains come in separately from the loop, so a caller must pass the ones the loop was built
// with, or the two describe different controllers. The loop's points are not handed over here; the
// step test gives them to step() itself.
LoopPrediction predictionOf(const KnownLoop& loop, const DriveGains& gains)
{
    return {ControlLaw(gains, loop.servoS, loop.supply), PlantModel{loop.plantGain, loop.pole, 0, loop.servoS}};
}

// The polynomial in z^-1 whose roots in z are `roots` (a complex root
// stands for its conjugate pair), scaled by `lead`.
DelayPolynomial withRoots(const std::vector<Complex>& roots, double lead)
{
    // A real root r contributes 1 - r z^-1, and a complex one 1 - 2 Re(r) z^-1 + |r|^2 z^-2, which
    // keeps the coefficients real; std::norm is already the squared magnitude. List only one root
    // of a pair, as its conjugate is multiplied in with it.
    DelayPolynomial p{{lead}};
    for (const Complex& r : roots)
        p = r.imag() == 0.0 ? p * DelayPolynomial{{1.0, -r.real()}}
                            : p * DelayPolynomial{{1.0, -2.0 * r.real(), std::norm(r)}};
    return p;
}

TEST(DelayPolynomialRoots, InsideTheUnitCircleOnlyWhenEveryRootIs)
{
    // Radii a thousandth either side of 1, so that a verdict with a loose tolerance would get one
    // of the two wrong.
    const Complex nearOne = std::polar(0.999, 0.3), pastOne = std::polar(1.001, 0.3);
    const struct {
        const char* name;
        std::vector<Complex> roots;
        double lead;
        bool inside;
    } cases[] = {
        {"a constant", {}, 2.0, true},
        {"one real root", {0.5}, 1.0, true},
        {"a negative root just inside", {-0.999}, 3.0, true},
        {"a root on the circle", {1.0}, 1.0, false},
        {"a root just outside", {-1.001}, 1.0, false},
        {"a pair just inside", {nearOne}, -0.5, true},
        {"a pair just outside", {pastOne}, 1.0, false},
        {"many inside, as a loop with a wide derivative",
         {0.9, 0.95, -0.3, std::polar(0.97, 0.05), std::polar(0.8, 1.0), std::polar(0.6, 2.5), std::polar(0.99, 0.2),
          std::polar(0.5, 1.7), std::polar(0.3, 0.7), 0.2, -0.7, std::polar(0.9, 2.9)},
         1e-3,
         true},
        {"many inside and one outside",
         {0.9, 0.95, -0.3, std::polar(0.97, 0.05), std::polar(0.8, 1.0), 1.02, std::polar(0.99, 0.2)},
         1.0,
         false},
    };
    // The lead only scales the polynomial and moves no root, so the verdict must hold for leads as
    // different as -0.5 and 1e-3. A root exactly on the circle counts as not inside.
    for (const auto& c : cases) EXPECT_EQ(withRoots(c.roots, c.lead).rootsInsideUnitCircle(), c.inside) << c.name;
    // Trailing zeros add no roots; a missing z^0 term is refused.
    EXPECT_TRUE((DelayPolynomial{{1.0, -0.5, 0.0, 0.0}}.rootsInsideUnitCircle()));
    EXPECT_THROW((DelayPolynomial{{0.0, 1.0}}.rootsInsideUnitCircle()), std::invalid_argument);
}

// Holds no state: each test rebuilds its loop from the case, so the tests do not depend on their
// order.
class LoopModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(LoopModel, MatchesTheClosedForm)
{
    const KnownLoop loop = knownLoop(GetParam());
    const LoopPrediction prediction = predictionOf(loop, GetParam().gains);
    // The range stops short of the 500 Hz Nyquist frequency of the 1 ms servo loop.
    for (double hz : logSpacedHz(0.3, 480.0, 40)) {
        const auto s = prediction.at(hz).sensitivity;
        // The complex ratio less 1 catches an error in phase as well as one in magnitude.
        EXPECT_NEAR(std::abs(s / loop.sensitivity(hz) - 1.0), 0.0, 1e-6) << hz;
    }
}

TEST_P(LoopModel, StepAndStabilityMatchTheSimulatedLoop)
{
    const KnownLoop loop = knownLoop(GetParam());
    const LoopPrediction prediction = predictionOf(loop, GetParam().gains);
    const SimulatedStep simulated = simulatedStep(loop);
    // The simulation's own verdict on stability: less than 1 count left of a 1000-count step after
    // 3000 loops. A loop that diverges as far as NaN also compares false and counts as not
    // settled.
    const bool settled = std::abs(simulated.errorAtEnd) < 1.0;
    EXPECT_EQ(prediction.stable(), settled);
    if (!settled) return;
    const StepResponse step = prediction.step(loop.points, 3.0);
    EXPECT_NEAR(step.overshootPercent(), simulated.overshootPercent, 0.05);
    // The predicted step is in units of the step, so 1e-3 here is the same 1 count in 1000 that
    // settled allows.
    EXPECT_NEAR(step.position.back(), 1.0, 1e-3);
}

TEST_P(LoopModel, FiguresMatchTheAnalyticValues)
{
    const KnownLoop loop = knownLoop(GetParam());
    const LoopPrediction prediction = predictionOf(loop, GetParam().gains);
    if (!prediction.stable()) GTEST_SKIP() << "no margins to speak of";
    const auto truth = testing::analyticFigures(loop);
    // Dense points: the read-outs agree closely.
    const LoopFigures dense = loopFigures(prediction.responseUpToNyquist(0.5, 400));
    ASSERT_TRUE(truth.crossoverHz && dense.crossoverHz);
    EXPECT_NEAR(*dense.crossoverHz / *truth.crossoverHz, 1.0, 0.005);
    EXPECT_NEAR(*dense.phaseMarginDeg, *truth.phaseMarginDeg, 0.3);
    // Whether a gain margin exists at all must agree before its value is compared.
    ASSERT_EQ(dense.gainMarginDb.has_value(), truth.gainMarginDb.has_value());
    if (truth.gainMarginDb) {
        EXPECT_NEAR(*dense.gainMarginDb, *truth.gainMarginDb, 0.1);
    }
    ASSERT_TRUE(truth.bandwidthHz && dense.bandwidthHz);
    EXPECT_NEAR(*dense.bandwidthHz / *truth.bandwidthHz, 1.0, 0.005);
    EXPECT_NEAR(dense.peakSensitivity->db, truth.peakSensitivityDb, 0.05);

    // The sweep's points (grid and four around the peak): within the
    // measurement's targets, where they reach.
    SweepSettings settings;
    std::vector<double> hz = gridHz(settings);
    const auto grid = prediction.response(hz);
    // The grid point with the largest |S| is only a coarse peak; it serves to place the refinement
    // points.
    const auto peak = std::max_element(grid.begin(), grid.end(), [](const auto& a, const auto& b) {
        return std::abs(a.sensitivity) < std::abs(b.sensitivity);
    });
    const std::vector<double> extra = refinementHz(settings, peak->hz);
    hz.insert(hz.end(), extra.begin(), extra.end());
    // The refinement points were appended after the grid, so the list must be put back in rising
    // frequency before the response is read.
    std::sort(hz.begin(), hz.end());
    const LoopFigures sparse = loopFigures(prediction.response(hz));
    EXPECT_NEAR(*sparse.crossoverHz / *truth.crossoverHz, 1.0, 0.05);
    EXPECT_NEAR(*sparse.phaseMarginDeg, *truth.phaseMarginDeg, 3.0);
    EXPECT_NEAR(*sparse.bandwidthHz / *truth.bandwidthHz, 1.0, 0.1);
    EXPECT_NEAR(sparse.peakSensitivity->db, truth.peakSensitivityDb, 0.5);
    // The sweep's points may end before the phase reaches -180 degrees, so a missing margin is
    // accepted here.
    if (sparse.gainMarginDb) {
        EXPECT_NEAR(*sparse.gainMarginDb, *truth.gainMarginDb, 3.0);
    }
}

TEST_P(LoopModel, PlantFitRecoversTheModelFromTheSweepPoints)
{
    const KnownLoop loop = knownLoop(GetParam());
    // The law needs the gains the points were made with, since the plant follows from S as (1/S -
    // 1) / C.
    const ControlLaw law(GetParam().gains, loop.servoS, loop.supply);
    std::vector<PointEstimate> points;
    for (double hz : gridHz(SweepSettings{})) {
        PointEstimate p;
        p.hz = hz, p.sensitivity = loop.sensitivity(hz);
        points.push_back(p);
    }
    const PlantFit fit = fitPlant(measuredPlant(points, law), loop.servoS);
    EXPECT_NEAR(fit.model.gain / loop.plantGain, 1.0, 0.01);
    // A relative tolerance alone would be zero for the integrator; this allows 1.0 at pole 0 and
    // about 2.0 at 100.2.
    EXPECT_NEAR(fit.model.pole, loop.pole, std::max(1.0, 0.02 * loop.pole));
    EXPECT_EQ(fit.model.delayLoops, 0);
    EXPECT_LT(fit.rmsLogError, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Loops, LoopModel, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoopFigures, EmptyWhereThePointsDoNotReach)
{
    // A loop whose |L| stays above 1 over the points has no crossover, and
    // no margins; one whose phase never reaches -180 has no gain margin.
    const std::vector<LoopPoint> high = {LoopPoint::fromOpenLoop(1, {-50, -1}), LoopPoint::fromOpenLoop(2, {-20, -2})};
    const LoopFigures f = loopFigures(high);
    EXPECT_FALSE(f.crossoverHz);
    EXPECT_FALSE(f.phaseMarginDeg);
    EXPECT_FALSE(f.gainMarginDb);
    // L = -10j / f: its magnitude is 1 at 10 Hz and its phase is -90 degrees throughout, which
    // leaves a margin of 180 - 90 = 90 degrees.
    const std::vector<LoopPoint> integrator = {LoopPoint::fromOpenLoop(1, {0, -10}),
                                               LoopPoint::fromOpenLoop(10, {0, -1}),
                                               LoopPoint::fromOpenLoop(100, {0, -0.1})};
    const LoopFigures g = loopFigures(integrator);
    ASSERT_TRUE(g.crossoverHz && g.phaseMarginDeg);
    EXPECT_NEAR(*g.crossoverHz, 10.0, 1e-9);
    EXPECT_NEAR(*g.phaseMarginDeg, 90.0, 1e-9);
    EXPECT_FALSE(g.gainMarginDb);
    EXPECT_TRUE(loopFigures({}).peakSensitivity == std::nullopt);
}

// Axis 4 at factory gains: L's phase passes -180 degrees at 70.9 Hz, between
// the sweep's points at 63 and 100 Hz, where |T| is -28 dB and T's error
// magnifies S's by 25. The top point moved anywhere within its error bar
// (as two of four sweeps on the bench moved it above -180 degrees): the
// gain margin is read near the truth or bounded below it, never absent.
TEST(LoopFigures, GainMarginIsReadOrBoundedWhereThePhasePassesInTheRange)
{
    KnownLoop loop;
    loop.pole = 100.2;
    loop.kd = 0;
    const auto truth = testing::analyticFigures(loop);
    ASSERT_TRUE(truth.gainMarginDb);
    const std::vector<double> hz = gridHz(SweepSettings{});
    const double topError = 0.017; // the bench's top point: +-0.15 dB
    int bounded = 0;
    // 24 turns of 15 degrees carry the error once round the full circle.
    for (int turn = 0; turn < 24; ++turn) {
        std::vector<LoopPoint> points;
        for (double f : hz) points.push_back({f, loop.sensitivity(f), 0.002});
        LoopPoint& top = points.back();
        top.relativeError = topError;
        // An error in S grows by 1/|T| in L, so 1.7 % here shifts L by about 43 %, enough to turn
        // its phase by some 25 degrees.
        top.sensitivity *= 1.0 + std::polar(topError, turn * std::numbers::pi / 12);
        const LoopFigures f = loopFigures(points);
        SCOPED_TRACE(turn);
        ASSERT_TRUE(f.gainMarginDb || f.gainMarginBound);
        if (f.gainMarginDb) {
            EXPECT_NEAR(*f.gainMarginDb, *truth.gainMarginDb, 3.0);
            continue;
        }
        ++bounded;
        // A bound must be cautious on both counts: it starts no higher than the true crossing and
        // claims no more than the true margin. The 4 dB below keeps it from being uselessly low.
        EXPECT_LE(f.gainMarginBound->aboveHz, 70.9);
        EXPECT_LE(f.gainMarginBound->atLeastDb, *truth.gainMarginDb);
        EXPECT_GT(f.gainMarginBound->atLeastDb, *truth.gainMarginDb - 4.0);
    }
    // Without this, the checks on the bound could pass by never having run.
    EXPECT_GT(bounded, 0) << "no turn left the crossing open";

    // Beyond the range: bounded from the top point, its error bar off.
    std::vector<LoopPoint> below70;
    for (double f : hz)
        if (f < 65.0) below70.push_back({f, loop.sensitivity(f), 0.002});
    const LoopFigures f = loopFigures(below70);
    ASSERT_FALSE(f.gainMarginDb);
    ASSERT_TRUE(f.gainMarginBound);
    const LoopPoint& last = below70.back();
    EXPECT_DOUBLE_EQ(f.gainMarginBound->aboveHz, last.hz);
    // The error bar is added to |L|, which lowers the margin that can be promised.
    EXPECT_NEAR(f.gainMarginBound->atLeastDb,
                -decibels(std::abs(last.openLoop())) - decibels(1.0 + last.openLoopRelativeError()), 1e-9);
}

} // namespace
} // namespace zephan::freqresp

namespace zephan::freqresp {
namespace {

TEST(LoopTiming, FromTheModeRegister)
{
    struct Case {
        int32_t reg21;
        double servoS;
        int points;
    };
    // The low three bits n give 2^n points and the next three select the servo period: 26 is (3 <<
    // 3) | 2, so 1 ms and 4 points. The second case also sets the two bits above these, and its
    // low bits still give 2^1 = 2 points.
    for (const Case c : {Case{26, 1e-3, 4}, Case{0xC0 | (4 << 3) | 1, 2e-3, 2}, Case{(7 << 3) | 7, 13.1072e-3, 128}}) {
        const LoopTiming t = LoopTiming::fromModeRegister(c.reg21);
        EXPECT_NEAR(t.servoPeriodS, c.servoS, 1e-12) << c.reg21;
        EXPECT_EQ(t.interpolPoints, c.points) << c.reg21;
    }
}

} // namespace
} // namespace zephan::freqresp
