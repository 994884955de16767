// The workbench's costs on the largest runs: the metrics of one record of
// 30001 samples (goal: under 5 ms) and a redraw of eight such runs overlaid
// (goal: under 50 ms, offscreen).
#include "steptest/StepMetrics.h"
#include "steptest/StepPlot.h"
#include "steptest/StepRunRules.h"
#include "steptest/StepRunSet.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

using namespace zephan;

namespace {

// A lightly damped response with a little noise, 0.288 ms a sample.
StepRecord largestRun(int16_t step, double damping)
{
    StepRecord r;
    r.stepSize = step;
    for (int i = 1; i <= MaxSampleCount; ++i) {
        const double t = 0.288 * i;
        r.timeMs.push_back(t);
        const double u = std::exp(-damping * t) * std::cos(0.3 * t) + ((i * 7919) % 5 - 2) * 0.001;
        r.error.push_back(static_cast<int16_t>(std::lround(step * u)));
    }
    return r;
}

void MetricsOfLargestRun(benchmark::State& state)
{
    const StepRecord run = largestRun(1000, 0.002);
    for (auto _ : state) benchmark::DoNotOptimize(computeStepMetrics(run));
}

void RedrawEightLargestRuns(benchmark::State& state)
{
    StepRunSet runs;
    for (int k = 0; k < MaxShownRuns; ++k) runs.add(largestRun(1000, 0.001 * (k + 1)));
    StepPlot plot;
    plot.resize(640, 360);
    plot.showRuns(runs);
    plot.fitAll();
    for (auto _ : state) plot.replot(QCustomPlot::rpImmediateRefresh);
}

void ShowEightLargestRuns(benchmark::State& state)
{
    StepRunSet runs;
    for (int k = 0; k < MaxShownRuns; ++k) runs.add(largestRun(1000, 0.001 * (k + 1)));
    StepPlot plot;
    plot.resize(640, 360);
    for (auto _ : state) { // new graphs, fitted axes, drawn
        plot.showRuns(runs);
        plot.fitAll();
        plot.replot(QCustomPlot::rpImmediateRefresh);
    }
}

} // namespace

BENCHMARK(MetricsOfLargestRun)->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawEightLargestRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(ShowEightLargestRuns)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
