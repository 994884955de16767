// Streaming headroom of the profile runs: for every servo loop time and SPI
// interpolation setting, a rectangular run streams from a 10 ms timer through
// the real link library into the virtual bench, as the window does. Reports
// the time each tick spends refilling the move buffer and the underruns the
// bench counted, with port accesses that take next to nothing and with 1 us
// ones, as on a real port (the bench's access=1000).
//
//   bench_profiles [milliseconds per setting, default 600]
#include "DriveRegisterMap.h"
#include "KelvaSpiLibrary.h"
#include "RectangularProfile.h"
#include "SpiProfileDrive.h"
#include "TuningContext.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace zephan;

constexpr int32_t Axis = 1;
constexpr int TickMs = 10;

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Health {
    long underruns = -1;
    long dropped = -1;
};

Health healthInTrace(const std::string& path)
{
    std::ifstream in(path);
    Health h;
    for (std::string line; std::getline(in, line);) {
        long long us = 0;
        int axis = 0;
        if (std::sscanf(line.c_str(), "%lld %d H underruns=%ld dropped=%ld", &us, &axis, &h.underruns, &h.dropped) ==
                4 &&
            axis == Axis)
            return h;
    }
    return {};
}

struct Result {
    int ticks = 0;
    double meanTickMs = 0, maxTickMs = 0, maxGapMs = 0;
    double movesPerTick = 0;
    Health health;
};

Result measure(int loopCodeValue, int interpolCodeValue, int accessNs, int measureMs, const QString& dir)
{
    const std::string trace =
        QString("%1/trace-%2-%3-%4.txt").arg(dir).arg(loopCodeValue).arg(interpolCodeValue).arg(accessNs).toStdString();
    setenv("KELVAPORT", ("sim:access=" + std::to_string(accessNs) + ",trace=" + trace).c_str(), 1);
    KelvaSpiLibrary link([](const std::string& what) {
        std::fprintf(stderr, "missing: %s\n", what.c_str());
        std::exit(1);
    }, ZEPHAN_LINK_LIBRARY);
    link.open();
    const int32_t reg21 = link.read(Axis, RegMode);
    link.write(Axis, RegMode, withInterpolCode(withLoopCode(reg21, loopCodeValue), interpolCodeValue));

    TuningContext context;
    context.CurrentAxis = Axis;
    SpiProfileDrive drive(context, link);
    ProfileState state;
    state.ProfileCycles = INT32_MAX;
    state.StepsPerLoop = 1;

    std::vector<double> tickMs, starts;
    size_t moves = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(TickMs);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const int32_t before = state.ProfileCycles;
        const double start = nowMs();
        rectangularTick(state, drive);
        tickMs.push_back(nowMs() - start);
        starts.push_back(start);
        moves += size_t(before - state.ProfileCycles);
    });
    QEventLoop loop;
    QTimer::singleShot(measureMs, &loop, &QEventLoop::quit);
    timer.start();
    loop.exec();
    timer.stop();
    link.close();

    Result r;
    r.ticks = int(tickMs.size());
    for (double t : tickMs) {
        r.meanTickMs += t / r.ticks;
        r.maxTickMs = std::max(r.maxTickMs, t);
    }
    for (size_t i = 1; i < starts.size(); ++i)
        r.maxGapMs = std::max(r.maxGapMs, starts[i] - starts[i - 1]);
    r.movesPerTick = r.ticks ? double(moves) / r.ticks : 0;
    r.health = healthInTrace(trace);
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int measureMs = argc > 1 ? std::max(100, std::atoi(argv[1])) : 600;
    QTemporaryDir dir;

    std::printf("%-11s %-10s %10s %10s %6s %6s %9s %9s %9s %10s %9s %7s\n", "servo loop", "interpol", "eff. loop",
                "buffer", "access", "ticks", "tick avg", "tick max", "gap max", "moves/tick", "underrun", "dropped");
    std::printf("%-11s %-10s %10s %10s %6s %6s %9s %9s %9s %10s %9s %7s\n", "", "", "ms", "ms", "ns", "", "ms", "ms",
                "ms", "", "", "");
    for (int loop = 0; loop < 8; ++loop) {
        for (int points = 0; points < 8; ++points) {
            const double effectiveMs = LoopPeriodTicks(loop) * LoopTickSeconds * InterpolPoints(points) * 1e3;
            for (const int accessNs : {0, 1000}) {
                const Result r = measure(loop, points, accessNs, measureMs, dir.path());
                std::printf("%-11s %-10s %10.3f %10.2f %6d %6d %9.3f %9.3f %9.2f %10.2f %9ld %7ld%s\n",
                            std::string(LoopTimeTexts[loop]).c_str(), std::string(InterpolTexts[points]).c_str(),
                            effectiveMs, effectiveMs * MoveBufferEntries, accessNs, r.ticks, r.meanTickMs, r.maxTickMs,
                            r.maxGapMs, r.movesPerTick, r.health.underruns, r.health.dropped,
                            r.health.underruns > 0 ? "  starves" : "");
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
