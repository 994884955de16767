// How long a step response capture (one move, then N reads of the following
// error) takes over the real link library, on the virtual bench by default
// or on a real port with KELVAPORT=/dev/parportN (KELVAPORT=sim:access=1000:
// the bench at a real port's speed). Figures are given over the
// wire time of a 16-bit read, 47 half-bit waits of 6 us = 0.282 ms. Reads
// back to back cannot go below 48 half bits (0.288 ms, ratio 1.021): a
// frame's first edge also keeps a half bit from the previous frame's last.
// The second argument 1 also stamps each sample with the monotonic clock, as
// the window's runs do; compare it with 0 from the same run.
// StepCaptureOnWorker runs it as the window does: stamped, through the
// stoppable link that counts the reads, on a worker thread.
#include "drive/DriveRegisterMap.h"
#include "link/KelvaSpiLibrary.h"
#include "link/SpiLink.h"
#include "link/StoppableLink.h"
#include "steptest/StepCapture.h"
#include "steptest/StepRunRules.h"

#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace zephan;

namespace {

constexpr double WireMsPerSample = 0.282;
constexpr int32_t Axis = 1;

KelvaSpiLibrary* benchLink = nullptr;

enum class Where { Here, OnWorker };

// One capture per iteration, timed from the start to the last sample (on the
// worker: from starting the thread to its end).
void timeCaptures(benchmark::State& state, int count, bool stamped, Where where)
{
    std::vector<int16_t> samples(SampleBufferEntries, 0);
    std::vector<int64_t> stamps(stamped ? SampleBufferEntries : 0, 0);
    int16_t step = 1000; // back and forth, as with auto reverse
    double seconds = 0;
    double best = 1e9; // the machine is shared: other work only ever adds time
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (where == Where::Here) {
            captureStep(*benchLink, Axis, step, count, samples, MillisecondTick, stamps);
        } else {
            StoppableLink link(*benchLink);
            QThread* worker =
                QThread::create([&] { captureStep(link, Axis, step, count, samples, MillisecondTick, stamps); });
            worker->start();
            worker->wait();
            delete worker;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        seconds += took.count();
        best = std::min(best, took.count());
        step = static_cast<int16_t>(-step);
    }
    benchmark::DoNotOptimize(samples.data());
    const double msPerSample = seconds * 1000.0 / (double(count) * double(state.iterations()));
    state.counters["ms_per_sample"] = msPerSample;
    state.counters["vs_wire_time"] = msPerSample / WireMsPerSample; // goal: at most 1.02
    state.counters["best_vs_wire_time"] = best * 1000.0 / count / WireMsPerSample;
}

void StepCapture(benchmark::State& state)
{
    timeCaptures(state, static_cast<int>(state.range(0)), state.range(1) != 0, Where::Here);
}

void StepCaptureOnWorker(benchmark::State& state)
{
    timeCaptures(state, static_cast<int>(state.range(0)), true, Where::OnWorker);
}

// The capture's own cost per sample: the same loop over a link that answers
// at once, so what is left is the loop and the call into the link.
class InstantLink final : public SpiLink {
public:
    void open() override {}
    void close() override {}
    int32_t read(int32_t, int32_t reg) override { return reg; }
    void write(int32_t, int32_t, int32_t) override {}
};

// Argument 0: plain; 1: stamped; 2: stamped through the stoppable link, as
// the window's runs are.
void CaptureLoopOverhead(benchmark::State& state)
{
    InstantLink instant;
    StoppableLink counted(instant);
    SpiLink& link = state.range(0) == 2 ? static_cast<SpiLink&>(counted) : instant;
    std::vector<int16_t> samples(SampleBufferEntries, 0);
    std::vector<int64_t> stamps(state.range(0) ? SampleBufferEntries : 0, 0);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        captureStep(link, Axis, 1000, MaxSampleCount, samples, MillisecondTick, stamps);
        benchmark::DoNotOptimize(samples.data());
    }
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    state.counters["ns_per_sample"] = took.count() / (double(MaxSampleCount) * double(state.iterations()));
}

// The same back-to-back reads timed one by one: the median shows what a read
// costs when nothing else takes the processor, and the slowest what a stall
// of the machine adds to a run.
void ErrorReadBackToBack(benchmark::State& state)
{
    std::vector<double> us;
    us.reserve(1000 * 20);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(benchLink->read(Axis, RegFollowingError));
            us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["median_vs_wire_time"] = us[us.size() / 2] / (WireMsPerSample * 1000.0);
    state.counters["p99_us"] = us[us.size() * 99 / 100];
    state.counters["max_us"] = us.back();
}

} // namespace

BENCHMARK(ErrorReadBackToBack)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(CaptureLoopOverhead)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepCapture)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StepCapture)
    ->Args({MaxSampleCount, 0})
    ->Args({MaxSampleCount, 1})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(StepCaptureOnWorker)->Arg(1000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(StepCaptureOnWorker)->Arg(MaxSampleCount)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setenv("KELVAPORT", "sim", 0); // the virtual bench unless a port is named
    benchmark::Initialize(&argc, argv);
    KelvaSpiLibrary library([](const std::string& what) {
        std::fprintf(stderr, "%s\n", what.c_str());
        std::exit(1);
    });
    benchLink = &library;
    library.open();
    benchmark::RunSpecifiedBenchmarks();
    library.close();
    benchmark::Shutdown();
    return 0;
}
