/*
 * Measures how accurately and how fast the frequency response code works on a synthetic loop whose
 * true response can be computed. Before the timed benchmarks, printCases takes its cases through
 * the whole chain: play a sweep, estimate the sensitivity S per point, compare it with the truth,
 * fit a plant and suggest gains. The benchmarks then time single links of that chain, with their
 * input prepared outside the timed loop.
 */
#include "KnownLoop.h"
#include "SyntheticSweep.h"
#include "freqresp/GainSuggester.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <numbers>

using namespace zephan::freqresp;
using testing::KnownLoop;

namespace {

// Sets only the case's own values; the servo period, the supply and the rest keep KnownLoop's
// defaults.
KnownLoop loopAt(int points, double pole, DriveGains g)
{
    KnownLoop loop;
    loop.points = points, loop.pole = pole;
    loop.kp = g.kp, loop.ki = g.ki, loop.kd = g.kd, loop.kdIndex = g.kdIndex;
    return loop;
}

std::vector<PointEstimate> sweepEstimates(const KnownLoop& loop)
{
    // The sweep's windows are in milliseconds, the loop's periods in seconds, hence the factors
    // 1e3 below. The same loop must play the sweep and rebuild the command, or the estimates
    // compare unlike signals.
    const auto sweep = testing::playSweep(loop, gridHz(SweepSettings{}), 0.05, 7);
    const CommandedPosition command(sweep.moves, loop.servoS * 1e3, loop.points);
    std::vector<PointEstimate> out;
    for (const auto& w : sweep.windows)
        out.push_back(estimatePoint(w.hz, sweep.reads, w.fromMs, w.toMs, command, loop.effectiveLoopS() * 1e3));
    return out;
}

LoopUnderDesign designFrom(const KnownLoop& loop, const std::vector<PointEstimate>& points)
{
    LoopUnderDesign d;
    // The gains here must be those the points were measured with: the control law is what
    // separates the plant from the loop as a whole.
    d.measured = measuredPlant(points, ControlLaw({loop.kp, loop.ki, loop.kd, loop.kdIndex}, loop.servoS, loop.supply));
    d.model = fitPlant(d.measured, loop.servoS).model;
    d.supplyVolts = loop.supply;
    d.timing = {loop.servoS, loop.points};
    return d;
}

void printCases()
{
    struct Case {
        const char* name;
        int points;
        double pole;
        DriveGains gains;
    };
    // Gains are in the order Kp, Ki, Kd, Kd index. The last case's pole of 0 makes the plant a
    // double integrator.
    for (const Case c : {Case{"motor, factory gains, 4 ms", 4, 100.2, {100, 0, 0, 3}},
                         Case{"motor, Kd 100 index 3, 2 ms", 2, 100.2, {100, 0, 100, 3}},
                         Case{"motor, Ki 10 Kd 100, 4 ms", 4, 100.2, {100, 10, 100, 3}},
                         Case{"double integrator, Kd 100 index 3, 4 ms", 4, 0.0, {100, 0, 100, 3}}}) {
        const KnownLoop loop = loopAt(c.points, c.pole, c.gains);
        const auto points = sweepEstimates(loop);
        double worstDb = 0, worstDeg = 0;
        for (const auto& p : points) {
            // Dividing by the truth gives both errors at once: the magnitude of the ratio in dB,
            // its argument in degrees. The argument also wraps as it should: 179 against -179
            // degrees counts as 2, not 358.
            const auto truth = loop.sensitivity(p.hz);
            worstDb = std::max(worstDb, std::abs(decibels(std::abs(p.sensitivity / truth))));
            worstDeg = std::max(worstDeg, std::abs(std::arg(p.sensitivity / truth)) * 180 / std::numbers::pi);
        }
        std::vector<LoopPoint> loopPoints;
        for (const auto& p : points) loopPoints.push_back({p.hz, p.sensitivity});
        const LoopFigures now = loopFigures(loopPoints);
        std::printf("%s\n  S within %.3f dB and %.2f deg over 1-100 Hz; crossover %.1f Hz, phase margin %.1f deg, peak "
                    "|S| %.2f dB\n",
                    c.name, worstDb, worstDeg, now.crossoverHz.value_or(0), now.phaseMarginDeg.value_or(0),
                    now.peakSensitivity ? now.peakSensitivity->db : 0.0);
        const LoopUnderDesign design = designFrom(loop, points);
        std::printf("  plant fit: K %.0f counts/(V s^2), a %.1f 1/s, delay %d loops\n", design.model.gain,
                    design.model.pole, design.model.delayLoops);
        const GainSuggestions s = suggestGains(design, SuggestionLimits{});
        // Continue rather than return, so that a case without a suggestion leaves the later cases
        // to run.
        if (!s.best) {
            std::printf("  no suggestion meets the limits\n");
            continue;
        }
        const auto& a = s.best->assessment;
        std::printf(
            "  suggestion Kp %d Kd %d index %d: crossover %.1f Hz, phase margin %.1f deg, gain margin %s, peak |S| "
            "%.2f dB, "
            "overshoot %.1f %%, settles in %.0f ms",
            s.best->gains.kp, s.best->gains.kd, s.best->gains.kdIndex, *a.model.crossoverHz, *a.model.phaseMarginDeg,
            a.model.gainMarginDb ? (std::to_string(*a.model.gainMarginDb) + " dB").c_str() : "none below Nyquist",
            a.model.peakSensitivity->db, a.overshootPercent, a.settlingS * 1e3);
        if (s.best->withIntegral) std::printf("; Ki up to %d keeps them", s.best->withIntegral->ki);
        std::printf("\n");
    }
}

void EstimatePoint(benchmark::State& state)
{
    const KnownLoop loop = loopAt(4, 100.2, {100, 0, 100, 3});
    const double hz = double(state.range(0));
    // A sweep of one frequency, so its window is the front one.
    const auto sweep = testing::playSweep(loop, {hz}, 0.05, 7);
    const CommandedPosition command(sweep.moves, loop.servoS * 1e3, loop.points);
    const auto& w = sweep.windows.front();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            estimatePoint(hz, sweep.reads, w.fromMs, w.toMs, command, loop.effectiveLoopS() * 1e3));
}
BENCHMARK(EstimatePoint)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void SuggestGains(benchmark::State& state)
{
    const KnownLoop loop = loopAt(4, 100.2, {100, 0, 0, 3});
    std::vector<PointEstimate> points;
    // The points take the loop's exact S instead of a played sweep, so the suggestion's input
    // carries no estimation error.
    for (double hz : logSpacedHz(1.0, 100.0, 15)) {
        PointEstimate p;
        p.hz = hz, p.sensitivity = loop.sensitivity(hz);
        points.push_back(p);
    }
    const LoopUnderDesign design = designFrom(loop, points);
    for (auto _ : state) benchmark::DoNotOptimize(suggestGains(design, SuggestionLimits{}));
}
BENCHMARK(SuggestGains)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    printCases();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
