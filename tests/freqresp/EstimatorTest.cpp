// The estimator against a known closed loop: S from the reads of a stepped
// sine within 0.3 dB and 3 degrees of the loop's own response, and T = 1 - S
// within 0.5 dB and 3 degrees wherever |T| is above -20 dB.
#include "SyntheticSweep.h"
#include "freqresp/CommandedPosition.h"
#include "freqresp/PointEstimator.h"
#include "freqresp/SweepPlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace zephan::freqresp {
namespace {

using testing::KnownLoop;

struct LoopCase {
    const char* name;
    double servoS;
    int points;
    int ki;
};

class EstimatorOnKnownLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(EstimatorOnKnownLoop, RecoversSensitivityFrom1To100Hz)
{
    const LoopCase c = GetParam();
    KnownLoop loop;
    loop.servoS = c.servoS;
    loop.points = c.points;
    loop.ki = c.ki;
    const std::vector<double> hz = gridHz(SweepSettings{});
    const auto sweep = testing::playSweep(loop, hz, 0.05, 7);
    const CommandedPosition command(sweep.moves, loop.servoS * 1e3, loop.points);
    for (const auto& w : sweep.windows) {
        SCOPED_TRACE(w.hz);
        const PointEstimate e =
            estimatePoint(w.hz, sweep.reads, w.fromMs, w.toMs, command, loop.effectiveLoopS() * 1e3);
        const auto truth = loop.sensitivity(w.hz);
        // The held-up reads, and only they, are left out.
        EXPECT_GT(w.slowReads, 0);
        EXPECT_EQ(e.readsDropped, w.slowReads);
        // The error bar covers the actual deviation, wherever it is.
        EXPECT_LE(std::abs(e.sensitivity / truth - 1.0), 4.0 * e.relativeError + 0.005);
        EXPECT_NEAR(decibels(std::abs(e.sensitivity)), decibels(std::abs(truth)), 0.3);
        EXPECT_NEAR(std::arg(e.sensitivity / truth) * 180 / std::numbers::pi, 0.0, 3.0);
        // T = 1 - S is only as good as S is near 1: where |T| is still above
        // -20 dB it holds within 0.5 dB and 3 degrees too (at a 4 ms loop
        // this needs the interpolation's second images in the fit).
        const Complex t = 1.0 - e.sensitivity, trueT = 1.0 - truth;
        if (decibels(std::abs(trueT)) >= -20.0) {
            EXPECT_NEAR(decibels(std::abs(t / trueT)), 0.0, 0.5);
            EXPECT_NEAR(std::arg(t / trueT) * 180 / std::numbers::pi, 0.0, 3.0);
        }
        // Where the error stands well above the read's count, the fit holds
        // nearly all of it.
        if (std::abs(e.errorPhasor) > 10.0) {
            EXPECT_GT(e.coherence, 0.95);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, EstimatorOnKnownLoop,
                         ::testing::Values(LoopCase{"loop2ms", 1e-3, 2, 0}, LoopCase{"loop4ms", 1e-3, 4, 0},
                                           LoopCase{"loop4msKi2", 1e-3, 4, 2},
                                           LoopCase{"loop2msFastServo", 0.5e-3, 4, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Estimator, RefusesAWindowWithTooFewReads)
{
    KnownLoop loop;
    const auto sweep = testing::playSweep(loop, {20.0}, 0.0, 1);
    const CommandedPosition command(sweep.moves, 1.0, 4);
    const auto& w = sweep.windows.front();
    EXPECT_THROW(estimatePoint(20.0, sweep.reads, w.fromMs, w.fromMs + 5.0, command, 4.0), std::runtime_error);
    EXPECT_THROW(estimatePoint(20.0, sweep.reads, w.toMs, w.fromMs, command, 4.0), std::invalid_argument);
}

TEST(CommandedPosition, SpreadsEachMoveOverItsPointsAsTheDriveDoes)
{
    // Moves of 10 and -7 counts over 4 loops of 1 ms, taken at 0 and 4 ms.
    const CommandedPosition c({{0.0, 10}, {4.0, -7}}, 1.0, 4);
    struct At {
        double ms;
        double counts;
    };
    for (const At a : {At{-0.5, 0}, At{0.0, 2}, At{0.99, 2}, At{1.0, 5}, At{2.5, 7}, At{3.0, 10}, At{4.0, 9},
                       At{5.0, 7}, At{6.0, 5}, At{7.0, 3}, At{50.0, 3}}) {
        EXPECT_EQ(c.at(a.ms), a.counts) << a.ms;
    }
}

} // namespace
} // namespace zephan::freqresp
