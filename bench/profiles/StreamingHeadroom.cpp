// Streaming headroom of the profile runs: for every servo loop time and SPI
// interpolation setting, a rectangular run streams through the real link
// library into the virtual bench at the cadence the window's worker feeds
// with (feedPeriodMs: 10 ms, a quarter of the buffer at short loops). Reports
// the time each tick spends refilling the move buffer and the underruns the
// bench counted.
//
//   bench_profiles [milliseconds per setting, default 600]
#include "StreamOnBench.h"
#include "drive/DriveRegisterMap.h"
#include "drive/TuningContext.h"
#include "profiles/FeedCadence.h"
#include "profiles/RectangularProfile.h"
#include "profiles/SpiProfileDrive.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace zephan;
using namespace zephan::bench;

struct Result {
    int ticks = 0;
    // A gap runs from the start of one tick to the start of the next, so it includes the tick's
    // own work.
    double meanTickMs = 0, maxTickMs = 0, maxGapMs = 0;
    double movesPerTick = 0;
    Health health;
};

Result measure(int loopCodeValue, int interpolCodeValue, int accessNs, int measureMs, const QString& dir)
{
    StreamOnBench bench(loopCodeValue, interpolCodeValue, accessNs, dir, "stream");
    KelvaSpiLibrary& link = bench.link();

    SpiProfileDrive drive(Axis, link);
    ProfileState state;
    // The count drops as moves are queued, so this start value keeps the run from ending within
    // the measurement.
    state.ProfileCycles = INT32_MAX;
    state.StepsPerLoop = 1;

    std::vector<double> tickMs, starts;
    size_t moves = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    // The fraction is cut off, so 2.5 ms feeds every 2 ms, early rather than late. The floor of 1
    // matters because a QTimer at 0 fires whenever the event loop is idle.
    timer.setInterval(std::max(1, int(feedPeriodMs(bench.effectiveLoopMs()))));
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const int32_t before = state.ProfileCycles;
        const double start = nowMs();
        rectangularTick(state, drive);
        tickMs.push_back(nowMs() - start);
        starts.push_back(start);
        // The drop in remaining cycles is what this tick queued: from 1000 to 960 adds 40.
        moves += size_t(before - state.ProfileCycles);
    });
    QEventLoop loop;
    // The quit runs on the same thread as the ticks, so a tick in progress finishes first and can
    // stretch the run slightly.
    QTimer::singleShot(measureMs, &loop, &QEventLoop::quit);
    timer.start();
    loop.exec();
    timer.stop();
    // Closed only once the timer has stopped, so that no tick reaches a closed link.
    const Health health = bench.close();

    Result r;
    r.ticks = int(tickMs.size());
    // With no ticks the loop body never runs, so the division by r.ticks cannot meet zero.
    for (double t : tickMs) {
        r.meanTickMs += t / r.ticks;
        r.maxTickMs = std::max(r.maxTickMs, t);
    }
    // Starts at 0, 10 and 23 ms give 13. Fewer than two ticks leave the gap at 0.
    for (size_t i = 1; i < starts.size(); ++i) r.maxGapMs = std::max(r.maxGapMs, starts[i] - starts[i - 1]);
    r.movesPerTick = r.ticks ? double(moves) / r.ticks : 0;
    r.health = health;
    return r;
}

} // namespace

// Runs 8 loop codes x 8 interpolation codes x 2 access times = 128 measurements, about 77 s at the
// default 600 ms. An argument that is not a number counts as 0 and is raised to 100 ms.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int measureMs = argc > 1 ? std::max(100, std::atoi(argv[1])) : 600;
    // Outlives every measurement and takes the traces with it when it goes.
    QTemporaryDir dir;

    std::printf("%-11s %-10s %10s %10s %6s %6s %9s %9s %9s %10s %9s %7s\n", "servo loop", "interpol", "eff. loop",
                "buffer", "access", "ticks", "tick avg", "tick max", "gap max", "moves/tick", "underrun", "dropped");
    std::printf("%-11s %-10s %10s %10s %6s %6s %9s %9s %9s %10s %9s %7s\n", "", "", "ms", "ms", "ns", "", "ms", "ms",
                "ms", "", "", "");
    for (int loop = 0; loop < 8; ++loop) {
        for (int points = 0; points < 8; ++points) {
            const double effectiveMs = EffectiveLoopMs(LoopPeriodTicks(loop), InterpolPoints(points));
            for (const int accessNs : {0, 1000}) {
                const Result r = measure(loop, points, accessNs, measureMs, dir.path());
                // The buffer column is how long a full move buffer lasts at this loop; a largest
                // gap near it leaves little reserve. A missing health line prints as -1 and gets
                // no "starves" mark.
                std::printf("%-11s %-10s %10.3f %10.2f %6d %6d %9.3f %9.3f %9.2f %10.2f %9ld %7ld%s\n",
                            std::string(LoopTimeTexts[loop]).c_str(), std::string(InterpolTexts[points]).c_str(),
                            effectiveMs, effectiveMs * MoveBufferEntries, accessNs, r.ticks, r.meanTickMs, r.maxTickMs,
                            r.maxGapMs, r.movesPerTick, r.health.underruns, r.health.dropped,
                            r.health.underruns > 0 ? "  starves" : "");
                // Shows each row as soon as it is measured, even when the output goes to a file or
                // pipe.
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
