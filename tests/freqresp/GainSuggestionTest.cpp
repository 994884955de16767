// The gain search on measured points of known loops: what it suggests is
// checked on the loop's closed form and its simulated step, not on the
// program's own figures.
#include "AnalyticFigures.h"
#include "LoopWithGains.h"
#include "freqresp/GainSuggester.h"
#include "freqresp/SweepPlan.h"

#include <gtest/gtest.h>

namespace zephan::freqresp {
namespace {

using testing::KnownLoop;
using testing::simulatedStep;
using testing::withGains;

// The sweep's points of `loop` and the loop to design from them. A
// resonance, when given, multiplies the measured plant and not the model.
LoopUnderDesign designFrom(const KnownLoop& loop, Complex (*resonance)(double) = nullptr)
{
    const ControlLaw law({loop.kp, loop.ki, loop.kd, loop.kdIndex}, loop.servoS, loop.supply);
    std::vector<PointEstimate> points;
    for (double hz : logSpacedHz(1.0, 100.0, 21)) {
        PointEstimate p;
        p.hz = hz, p.sensitivity = loop.sensitivity(hz), p.relativeError = 0.01;
        points.push_back(p);
    }
    LoopUnderDesign design;
    design.measured = measuredPlant(points, law);
    design.model = fitPlant(design.measured, loop.servoS).model;
    if (resonance)
        for (auto& m : design.measured) m.plant *= resonance(m.hz);
    design.supplyVolts = loop.supply;
    design.timing = {loop.servoS, loop.points};
    return design;
}

// The limits, checked on the closed form of `loop` at the suggested gains:
// the margins and the |S| ceiling exactly, the suggestion never on a limit.
void expectKeepsTheLimits(const KnownLoop& loop, const SuggestionLimits& limits)
{
    const auto f = testing::analyticFigures(loop);
    ASSERT_TRUE(f.crossoverHz && f.phaseMarginDeg);
    EXPECT_GE(*f.phaseMarginDeg, limits.minPhaseMarginDeg);
    if (f.gainMarginDb) {
        EXPECT_GE(*f.gainMarginDb, limits.minGainMarginDb);
    }
    EXPECT_LE(f.peakSensitivityDb, limits.maxPeakSensitivityDb);
    EXPECT_LE(simulatedStep(loop).overshootPercent, limits.maxOvershootPercent + 0.3);
    EXPECT_LE((loop.kp + 2.0 * loop.kd) / 98304.0, limits.maxNoiseGain);
    // Stiff: the proportional gain a fair share of the controller's at the crossover.
    if (loop.ki == 0) {
        EXPECT_GE(loop.kp,
                  limits.minStiffnessShare * std::abs(loop.controller(*f.crossoverHz)) * 98304.0 / loop.supply);
    }
}

struct DesignCase {
    const char* name;
    double pole;
    DriveGains measuredAt; // the gains of the sweep
    DriveGains reference;  // whose crossover to beat
};

class GainSearch : public ::testing::TestWithParam<DesignCase> {};

TEST_P(GainSearch, RaisesTheCrossoverWithinTheLimits)
{
    KnownLoop plant;
    plant.pole = GetParam().pole;
    const KnownLoop measured = withGains(plant, GetParam().measuredAt);
    const SuggestionLimits limits;
    const GainSuggestions s = suggestGains(designFrom(measured), limits);
    ASSERT_TRUE(s.best);
    const KnownLoop suggested = withGains(plant, s.best->gains);
    SCOPED_TRACE(::testing::Message() << "Kp " << suggested.kp << " Kd " << suggested.kd << " index "
                                      << suggested.kdIndex);
    expectKeepsTheLimits(suggested, limits);

    const auto reference = testing::analyticFigures(withGains(plant, GetParam().reference));
    ASSERT_TRUE(reference.crossoverHz);
    EXPECT_GE(*testing::analyticFigures(suggested).crossoverHz, 1.3 * *reference.crossoverHz);

    // Every Kd index offered keeps the limits too, and the best is the
    // highest of them, or one the data cannot tell from it.
    for (const auto& perIndex : s.perKdIndex) {
        if (!perIndex) continue;
        EXPECT_LE((1.0 - UndecidedCrossoverShare) * perIndex->crossoverHz(), s.best->crossoverHz());
        EXPECT_TRUE(perIndex->assessment.meets);
    }
    // Ki, where offered, keeps them as well.
    if (s.best->withIntegral) {
        SCOPED_TRACE(::testing::Message() << "Ki " << s.best->withIntegral->ki);
        EXPECT_GT(s.best->withIntegral->ki, 0);
        expectKeepsTheLimits(withGains(plant, *s.best->withIntegral), limits);
    }
}

INSTANTIATE_TEST_SUITE_P(Plants, GainSearch,
                         ::testing::Values(DesignCase{"motorFromFactoryGains", 100.2, {100, 0, 0, 3}, {100, 0, 0, 3}},
                                           DesignCase{"motorFromKd100", 100.2, {100, 0, 100, 3}, {100, 0, 0, 3}},
                                           DesignCase{"integratorFromKd100", 0.0, {100, 0, 100, 3}, {100, 0, 100, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

Complex compliantCoupling(double hz)
{
    // A lightly damped mode at 80 Hz (a load on a compliant coupling),
    // which K / (s (s + a)) cannot hold.
    const Complex s(0.0, hz / 80.0);
    return 1.0 / (1.0 + 2.0 * 0.05 * s + s * s);
}

TEST(GainSearch, KeepsTheLimitsOnAResonanceOnlyTheMeasuredPointsShow)
{
    KnownLoop plant;
    plant.pole = 100.2;
    const KnownLoop measured = withGains(plant, {100, 0, 0, 3});
    const SuggestionLimits limits;
    const LoopUnderDesign design = designFrom(measured, compliantCoupling);
    const GainSuggestions withMode = suggestGains(design, limits);
    const GainSuggestions without = suggestGains(designFrom(measured), limits);
    ASSERT_TRUE(withMode.best && without.best);
    // L = C P on the measured (resonant) plant, from the closed-form C.
    const KnownLoop suggested = withGains(plant, withMode.best->gains);
    double peakDb = -1e9;
    for (const auto& m : design.measured)
        peakDb = std::max(peakDb, -20.0 * std::log10(std::abs(1.0 + suggested.controller(m.hz) * m.plant)));
    EXPECT_LE(peakDb, limits.maxPeakSensitivityDb + 1e-9);
    // The gains found without the mode meet the limits on the model alone,
    // but not on the measured points that show it.
    EXPECT_LT(withMode.best->crossoverHz(), without.best->crossoverHz());
    LoopUnderDesign modelOnly = design;
    modelOnly.measured.clear();
    EXPECT_TRUE(assessGains(without.best->gains, modelOnly, limits).meets);
    const GainAssessment blind = assessGains(without.best->gains, design, limits);
    EXPECT_FALSE(blind.meets);
    EXPECT_NE(blind.failure.find("measured"), std::string::npos) << blind.failure;
}

TEST(GainSearch, ATighterPhaseMarginGivesALowerCrossover)
{
    KnownLoop plant;
    plant.pole = 100.2;
    const LoopUnderDesign design = designFrom(withGains(plant, {100, 0, 0, 3}));
    SuggestionLimits tight;
    tight.minPhaseMarginDeg = 70.0;
    const GainSuggestions loose = suggestGains(design, SuggestionLimits{});
    const GainSuggestions strict = suggestGains(design, tight);
    ASSERT_TRUE(loose.best && strict.best);
    EXPECT_LT(strict.best->crossoverHz(), loose.best->crossoverHz());
    expectKeepsTheLimits(withGains(plant, strict.best->gains), tight);
}

TEST(GainSearch, RefusesLimitsThatMakeNoSense)
{
    KnownLoop plant;
    const LoopUnderDesign design = designFrom(withGains(plant, {100, 0, 100, 3}));
    for (auto spoil :
         {+[](SuggestionLimits& l) { l.minPhaseMarginDeg = 95; }, +[](SuggestionLimits& l) { l.minGainMarginDb = 0; },
          +[](SuggestionLimits& l) { l.maxPeakSensitivityDb = -1; },
          +[](SuggestionLimits& l) { l.maxNoiseGain = 0; }}) {
        SuggestionLimits limits;
        spoil(limits);
        EXPECT_THROW(suggestGains(design, limits), std::invalid_argument);
    }
}

} // namespace
} // namespace zephan::freqresp
