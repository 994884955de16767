// The gain search on sweeps played through a known loop with the reads a
// link makes (their rounding to counts, held-up reads, an unknown loop
// phase), several seeds a plant: every suggestion keeps every limit on the
// loop's closed form, and the suggestions repeat within gains 10 %,
// margins 2 degrees and 1 dB.
#include "AnalyticFigures.h"
#include "LoopWithGains.h"
#include "SyntheticSweep.h"
#include "freqresp/GainSuggester.h"
#include "freqresp/LimitPresets.h"
#include "freqresp/SweepPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <random>

namespace zephan::freqresp {
namespace {

using testing::KnownLoop;
using testing::withGains;

constexpr double BarsOfNoise = 1.0;

// The points of one sweep of `loop`, estimated from its reads, each then
// moved by up to its error bar (what a real axis adds: friction, the
// encoder's counts): the most the measurement vouches for.
std::vector<PointEstimate> sweptPoints(const KnownLoop& loop, unsigned seed)
{
    SweepSettings settings;
    std::vector<double> hz = gridHz(settings);
    const auto sweep = testing::playSweep(loop, hz, 0.05, seed);
    const CommandedPosition command(sweep.moves, loop.servoS * 1e3, loop.points);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<PointEstimate> points;
    for (const auto& w : sweep.windows) {
        PointEstimate p = estimatePoint(w.hz, sweep.reads, w.fromMs, w.toMs, command, loop.effectiveLoopS() * 1e3);
        p.sensitivity *=
            1.0 + std::polar(BarsOfNoise * p.relativeError * unit(random), 2.0 * std::numbers::pi * unit(random));
        points.push_back(p);
    }
    return points;
}

LoopUnderDesign designFromSweep(const KnownLoop& loop, unsigned seed)
{
    const ControlLaw law({loop.kp, loop.ki, loop.kd, loop.kdIndex}, loop.servoS, loop.supply);
    LoopUnderDesign design;
    design.measured = measuredPlant(sweptPoints(loop, seed), law);
    design.model = fitPlant(design.measured, loop.servoS).model;
    design.supplyVolts = loop.supply;
    design.timing = {loop.servoS, loop.points};
    return design;
}

struct RepeatCase {
    const char* name;
    double supply; // axis 4's drive runs at 24 V, axis 1's at 48 V
    LimitPreset preset;
    // Stiff's binding |S| hardly changes with Kp at the noise cap's Kd:
    // its Kp moves 13 % with the sweep's noise.
    bool repeats = true;
};

class SuggestionOnSweeps : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(SuggestionOnSweeps, KeepsEveryLimitAndRepeats)
{
    KnownLoop plant;
    plant.pole = 100.2;
    plant.supply = GetParam().supply;
    const KnownLoop factory = withGains(plant, {100, 0, 0, 3});
    const SuggestionLimits limits = presetLimits(GetParam().preset);
    struct Outcome {
        DriveGains gains;
        testing::Figures exact;
    };
    std::vector<Outcome> outcomes;
    for (unsigned seed : {3u, 11u, 29u, 47u}) {
        const GainSuggestions s = suggestGains(designFromSweep(factory, seed), limits);
        ASSERT_TRUE(s.best) << "seed " << seed;
        const DriveGains g = s.best->gains;
        const testing::Figures f = testing::analyticFigures(withGains(plant, g));
        SCOPED_TRACE(::testing::Message()
                     << "seed " << seed << ": Kp " << g.kp << " Kd " << g.kd << " index " << g.kdIndex);
        // Every limit on the exact loop, with nothing to spare asked.
        ASSERT_TRUE(f.crossoverHz && f.phaseMarginDeg);
        EXPECT_GE(*f.phaseMarginDeg, limits.minPhaseMarginDeg);
        if (f.gainMarginDb) {
            EXPECT_GE(*f.gainMarginDb, limits.minGainMarginDb);
        }
        EXPECT_LE(f.peakSensitivityDb, limits.maxPeakSensitivityDb);
        outcomes.push_back({g, f});
    }
    if (!GetParam().repeats) return;
    const auto spread = [&](auto value) {
        double lo = INFINITY, hi = -INFINITY;
        for (const Outcome& o : outcomes) lo = std::min(lo, double(value(o))), hi = std::max(hi, double(value(o)));
        return std::pair{lo, hi};
    };
    const auto gainsWithin = [&](auto value) {
        const auto [lo, hi] = spread(value);
        EXPECT_LE(hi, 1.1 * lo + 1.0) << lo << " to " << hi; // one count for the integers' rounding
    };
    gainsWithin([](const Outcome& o) { return o.gains.kp; });
    gainsWithin([](const Outcome& o) { return o.gains.kd; });
    const auto within = [&](auto value, double tolerance) {
        const auto [lo, hi] = spread(value);
        EXPECT_LE(hi - lo, tolerance) << lo << " to " << hi;
    };
    within([](const Outcome& o) { return o.gains.kdIndex; }, 0);
    within([](const Outcome& o) { return *o.exact.phaseMarginDeg; }, 2.0);
    within([](const Outcome& o) { return o.exact.gainMarginDb.value_or(0.0); }, 1.0);
    within([](const Outcome& o) { return o.exact.peakSensitivityDb; }, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Axes, SuggestionOnSweeps,
                         ::testing::Values(RepeatCase{"axis4Medium", 24.0, LimitPreset::Medium},
                                           RepeatCase{"axis1Medium", 48.0, LimitPreset::Medium},
                                           RepeatCase{"axis4Stiff", 24.0, LimitPreset::Stiff, false},
                                           RepeatCase{"axis4Soft", 24.0, LimitPreset::Soft}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zephan::freqresp
