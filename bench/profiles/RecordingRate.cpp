// Sample rate of the profile recording: for every servo loop time and SPI
// interpolation setting, a rectangular run streams from a 10 ms timer through
// the real link library into the virtual bench, once alone and once with the
// recorder reading the following error in the free time between feeds, as
// the test profile window does. Reports the error samples per second and the
// underruns the bench counted in both runs. Where feeding leaves the link no
// time to read (0.5 ms and below), the recorder reads nothing while feeding,
// and any underrun there is the stream's own.
//
//   bench_profile_recording [milliseconds per setting, default 600] [effective loop ms: only those settings]
#include "StreamOnBench.h"
#include "drive/DriveRegisterMap.h"
#include "drive/TuningContext.h"
#include "profiles/FeedCadence.h"
#include "profiles/ProfileRecorder.h"
#include "profiles/RectangularProfile.h"
#include "profiles/SpiProfileDrive.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace zephan;
using namespace zephan::bench;

struct Result {
    double samplesPerSecond = 0;
    double samplesPerTick = 0;
    bool noRoom = false; // the recorder read nothing while feeding: the link had no time to spare
    Health health;
};

Result measure(int loopCodeValue, int interpolCodeValue, int measureMs, const QString& dir, bool record)
{
    StreamOnBench bench(loopCodeValue, interpolCodeValue, 0, dir, record ? "recorded" : "alone");
    SpiProfileDrive drive(Axis, bench.link());
    ProfileRecorder recorder(drive, drive, ProfileRecorder::steadyMs);
    ProfileState state;
    state.ProfileCycles = INT32_MAX;
    state.StepsPerLoop = 1;
    if (record) recorder.start(ProfileKind::Rectangular, bench.effectiveLoopMs(), state);

    int ticks = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    const double feedMs = feedPeriodMs(bench.effectiveLoopMs());
    timer.setInterval(std::max(1, int(feedMs)));
    QObject::connect(&timer, &QTimer::timeout, [&] {
        rectangularTick(state, recorder);
        recorder.sampleBeforeNextFeed(feedMs);
        ++ticks;
    });
    QEventLoop loop;
    QTimer::singleShot(measureMs, &loop, &QEventLoop::quit);
    const double start = nowMs();
    timer.start();
    loop.exec();
    timer.stop();
    const double spanMs = nowMs() - start;

    Result r;
    const auto samples = double(recorder.record().errors.size());
    r.samplesPerSecond = samples * 1000.0 / spanMs;
    r.samplesPerTick = ticks ? samples / ticks : 0;
    r.noRoom = recorder.record().noRoomWhileFeeding;
    r.health = bench.close();
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int measureMs = argc > 1 ? std::max(100, std::atoi(argv[1])) : 600;
    const double onlyLoopMs = argc > 2 ? std::atof(argv[2]) : 0.0;
    QTemporaryDir dir;

    std::printf("%-11s %-10s %10s %10s %12s %9s %12s %14s\n", "servo loop", "interpol", "eff. loop", "samples/s",
                "samples/tick", "vs 1 kHz", "underruns", "underruns");
    std::printf("%-11s %-10s %10s %10s %12s %9s %12s %14s\n", "", "", "ms", "", "", "", "alone", "recorded");
    int worse = 0;
    for (int loopCode = 0; loopCode < 8; ++loopCode) {
        for (int points = 0; points < 8; ++points) {
            const double effectiveMs = EffectiveLoopMs(LoopPeriodTicks(loopCode), InterpolPoints(points));
            if (onlyLoopMs > 0 && std::fabs(effectiveMs - onlyLoopMs) > 1e-9) continue;
            const Result alone = measure(loopCode, points, measureMs, dir.path(), false);
            const Result recorded = measure(loopCode, points, measureMs, dir.path(), true);
            // Without a read the recorded stream is the stream alone: its underruns are the loop's.
            const bool causes = alone.health.underruns == 0 && recorded.health.underruns != 0 && !recorded.noRoom;
            worse += causes;
            std::printf("%-11s %-10s %10.3f %10.0f %12.1f %9.2f %12ld %14ld%s\n",
                        std::string(LoopTimeTexts[loopCode]).c_str(), std::string(InterpolTexts[points]).c_str(),
                        effectiveMs, recorded.samplesPerSecond, recorded.samplesPerTick,
                        recorded.samplesPerSecond / 1000.0, alone.health.underruns, recorded.health.underruns,
                        causes            ? "  RECORDING CAUSED UNDERRUNS"
                        : recorded.noRoom ? "  no room to read"
                                          : "");
            std::fflush(stdout);
        }
    }
    std::printf("settings where the recording caused underruns: %d\n", worse);
    return worse == 0 ? 0 : 1;
}
