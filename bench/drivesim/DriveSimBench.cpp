// Speed of the virtual drive bench: the cost of one port access through the
// port driver with KELVAPORT=sim (goal: under 0.3 us, far inside the 6 us
// half bit), and simulated servo loops per second of real time (goal: at
// least 800 000, a hundred times an 8 kHz loop), on the motor alone and on
// plants up to the stiffest coupling (goal: the drive's time at least 1000
// times real time).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "drive/DriveRegisterMap.h"
#include "drivesim/BenchOptions.h"
#include "drivesim/Drive.h"
#include "port/kelvaport.h"

namespace {

constexpr int32_t Data = 888, Status = 889, Control = 890;

// One 16-bit register read on axis 4 as the link clocks it: 24 cells of
// four data writes and a status read, and chip select on and off.
int64_t clockOneRead()
{
    int64_t accesses = 0;
    const int32_t c = ReadPort(Control);
    WritePort(Control, c | 1);
    accesses += 2;
    for (int bit = 0; bit < 24; ++bit) {
        const int32_t out = (bit < 8 && ((zephan::RegFollowingError >> bit) & 1)) ? 0xFF : 0xBF;
        WritePort(Data, out & 0x7F);
        WritePort(Data, out & 0x7F);
        WritePort(Data, out);
        WritePort(Data, out);
        benchmark::DoNotOptimize(ReadPort(Status));
        accesses += 5;
    }
    WritePort(Control, ReadPort(Control) & 0xFE);
    return accesses + 2;
}

void PortAccessOnSimBackend(benchmark::State& state)
{
    setenv("KELVAPORT", "sim", 1);
    if (!OpenPortDriver()) {
        state.SkipWithError("KELVAPORT=sim did not open");
        return;
    }
    int64_t accesses = 0;
    for (auto _ : state) accesses += clockOneRead();
    ClosePortDriver();
    state.SetItemsProcessed(accesses);
    state.counters["ns_per_access"] =
        benchmark::Counter(double(accesses), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PortAccessOnSimBackend)->Unit(benchmark::kMicrosecond);

// A drive on its fastest loop (125 us, one point) streaming moves: each
// iteration simulates one second of drive time. `plant`: bench options.
void ServoLoopsPerSecond(benchmark::State& state, const char* plant)
{
    constexpr int64_t Second = 1'000'000'000;
    std::string error;
    const auto options = drivesim::parseBenchOptions(plant, error);
    if (!options) {
        state.SkipWithError(error.c_str());
        return;
    }
    drivesim::Drive drive({6301, 1, false}, 0, options->plants[3]);
    drive.write(zephan::RegMode, 0);
    int64_t now = 0, loops = 0;
    for (auto _ : state) {
        for (int64_t t = 0; t < Second; t += 10'000'000) {
            while (zephan::hasMoveRoom(drive.statusByte())) drive.write(zephan::RegMove, 3);
            now += 10'000'000;
            drive.advanceTo(now);
        }
        loops += Second / drive.loopPeriodNs();
    }
    state.SetItemsProcessed(loops);
    state.counters["loops_per_s"] = benchmark::Counter(double(loops), benchmark::Counter::kIsRate);
    state.counters["x_real_time"] =
        benchmark::Counter(double(loops * drive.loopPeriodNs()) * 1e-9, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(ServoLoopsPerSecond, motor, "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ServoLoopsPerSecond, leadscrew, "plant=leadscrew")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ServoLoopsPerSecond, backlash, "plant=table,backlash=4")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ServoLoopsPerSecond, stiffest, "load_inertia=1,coupling_hz=1000,coupling_damping=1")
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
