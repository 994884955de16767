// What real-time scheduling buys on a busy machine: in one run, with busy
// processes on the machine's cores beside it, the same work with the run
// workers' scheduling refused (normal) and as the system allows it
// (real-time), over the real link library and the virtual bench:
//  - ten 1000-sample step captures (StepRun): the largest gap between two
//    samples and the count of gaps over 1 ms;
//  - streaming a rectangular profile (ProfileRun, recording on) at effective
//    loops of 0.5 ms and 1 ms: the bench's move buffer underruns;
//  - the main window's poll tick (on this thread, which asks for real-time
//    itself in that column) as a ratio of its wire time.
// Real-time needs CAP_SYS_NICE or an RLIMIT_RTPRIO above 0 (see the README).
//
// Usage: bench_scheduling [streaming seconds, default 60] [busy processes, default 2]
#include "PollTickWire.h"
#include "StreamOnBench.h"
#include "drive/DriveRegisterMap.h"
#include "link/KelvaSpiLibrary.h"
#include "panel/fmMain.h"
#include "profiles/ProfileRun.h"
#include "profiles/RectangularProfile.h"
#include "session/RealtimeScheduling.h"
#include "session/Session.h"
#include "steptest/StepRun.h"
#include "support/WithoutRealtime.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <csignal>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace zephan;
using namespace zephan::bench;

constexpr int32_t StepAxis = 4; // the default bench's model 6301
constexpr int Captures = 10;
constexpr int16_t CaptureSamples = 1000;
constexpr int PollTicks = 300;

[[noreturn]] void missing(const std::string& what)
{
    std::fprintf(stderr, "bench_scheduling: %s\n", what.c_str());
    std::exit(1);
}

// Busy loops on every core beside the benchmark; they die with it.
std::vector<pid_t> startBusyProcesses(int count)
{
    std::vector<pid_t> pids;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            for (;;) asm volatile(""); // spins; the compiler may not drop it
        }
        if (pid > 0) pids.push_back(pid);
    }
    return pids;
}

void stopBusyProcesses(const std::vector<pid_t>& pids)
{
    for (const pid_t pid : pids) kill(pid, SIGKILL);
    for (const pid_t pid : pids) waitpid(pid, nullptr, 0);
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// CPU time the hypervisor ran something else on this machine's cores (the
// "steal" of /proc/stat), in ms: no scheduling inside the machine can keep
// a thread running through it. -1 where the kernel does not say.
double stolenMs()
{
    std::ifstream in("/proc/stat");
    std::string cpu;
    long long user, nice, system, idle, iowait, irq, softirq, steal;
    if (!(in >> cpu >> user >> nice >> system >> idle >> iowait >> irq >> softirq >> steal)) return -1;
    return 1e3 * double(steal) / double(sysconf(_SC_CLK_TCK));
}

struct Column {
    std::string scheduling; // what the runs got
    double stolenMs = 0;    // by the hypervisor over the column's runs
    double largestGapMs = 0;
    int gapsOver1Ms = 0;
    long underruns1Ms = -1, underruns05Ms = -1;
    double pollMedianRatio = 0, pollP99Ratio = 0;
};

// Ten captures, back and forth as with auto reverse.
void captureSteps(Column& column)
{
    setenv("KELVAPORT", "sim", 1);
    KelvaSpiLibrary link(missing, ZEPHAN_LINK_LIBRARY);
    Session session(link);
    session.open(Session::Poll::Off);
    session.setAxis(StepAxis);
    session.context().DriveModel = 6301;
    int16_t step = 1000;
    for (int i = 0; i < Captures; ++i, step = int16_t(-step)) {
        StepRun run(session);
        if (!run.start({step, CaptureSamples})) missing("the step run did not start");
        run.waitFor(-1);
        const StepRecord record = run.record();
        column.scheduling = schedulingText(*run.scheduling());
        for (size_t s = 1; s < record.timeMs.size(); ++s) {
            const double gap = record.timeMs[s] - record.timeMs[s - 1];
            column.largestGapMs = std::max(column.largestGapMs, gap);
            column.gapsOver1Ms += gap > 1.0;
        }
    }
    session.close();
}

// The loop and interpolation codes of an effective loop, with the fewest
// interpolation points.
std::pair<int, int> codesFor(double effectiveMs)
{
    for (int points = 0; points < 8; ++points)
        for (int loop = 0; loop < 8; ++loop)
            if (EffectiveLoopMs(LoopPeriodTicks(loop), InterpolPoints(points)) == effectiveMs) return {loop, points};
    missing("no setting gives an effective loop of " + std::to_string(effectiveMs) + " ms");
}

// `label` names the bench's trace, whose health line at close counts them.
long streamUnderruns(double effectiveMs, int seconds, const QString& dir, const char* label)
{
    const auto [loop, points] = codesFor(effectiveMs);
    StreamOnBench bench(loop, points, 0, dir, label);
    {
        // The link is open already: the session only hands out the lease.
        Session session(bench.link());
        session.setAxis(Axis);
        TuningContext& context = session.context();
        context.DriveModel = 6302;
        context.LoopPeriodTicks = LoopPeriodTicks(loop);
        context.InterpolPoints = InterpolPoints(points);
        ProfileRun run(session);
        ProfileState state;
        state.ProfileCycles = INT32_MAX;
        state.StepsPerLoop = 1;
        if (!run.start({rectangularTick, ProfileKind::Rectangular, state, true, false, 0}))
            missing("the profile run did not start");
        run.waitFor(seconds * 1000);
        run.stop();
    }
    return bench.close().underruns;
}

void timePollTicks(Column& column, bool realTime)
{
    setenv("KELVAPORT", "sim", 1);
    KelvaSpiLibrary link(missing, ZEPHAN_LINK_LIBRARY);
    Session session(link);
    fmMain window(session);
    session.pollTimer().stop(); // the ticks are driven here, 10 ms apart
    window.poll();              // identify the drive and reload the panel
    std::optional<RealtimeScheduling> scheduling;
    if (realTime) scheduling.emplace();
    std::vector<double> ns;
    for (int i = 0; i < PollTicks; ++i) {
        // The window polls every 100 ms at the fastest. Ticks back to back
        // would keep a real-time thread on the processor for 4.5 ms in a
        // row, which makes it rest (restIfRealtimeBusy); the window's never do.
        QThread::msleep(10);
        const double start = nowMs();
        window.poll();
        ns.push_back((nowMs() - start) * 1e6);
    }
    if (realTime) { // this thread goes on as before
        sched_param normal{};
        pthread_setschedparam(pthread_self(), SCHED_OTHER, &normal);
    }
    std::sort(ns.begin(), ns.end());
    column.pollMedianRatio = ns[ns.size() / 2] / pollTickWireNs();
    column.pollP99Ratio = ns[ns.size() * 99 / 100] / pollTickWireNs();
}

Column measure(bool realTime, int streamSeconds, const QString& dir)
{
    std::optional<test::WithoutRealtime> refused;
    if (!realTime) refused.emplace(); // the workers started from here are refused
    Column column;
    const double stolenBefore = stolenMs();
    captureSteps(column);
    const char* label = realTime ? "realtime" : "normal";
    column.underruns05Ms = streamUnderruns(0.5, streamSeconds, dir, label);
    column.underruns1Ms = streamUnderruns(1.0, streamSeconds, dir, label);
    timePollTicks(column, realTime);
    column.stolenMs = stolenBefore < 0 ? -1 : stolenMs() - stolenBefore;
    return column;
}

} // namespace

int main(int argc, char** argv)
{
    const int streamSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const int busy = argc > 2 ? std::max(0, std::atoi(argv[2])) : 2;
    // Forked before Qt starts any thread.
    const std::vector<pid_t> busyPids = startBusyProcesses(busy);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QTemporaryDir dir;
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    std::printf("%d busy processes on %ld cores; load average before: %s\n", busy, cores, loadAverage().c_str());
    std::fflush(stdout);
    const Column normal = measure(false, streamSeconds, dir.path());
    const Column realTime = measure(true, streamSeconds, dir.path());
    const std::string loadAfter = loadAverage();
    stopBusyProcesses(busyPids);

    std::printf("load average after: %s\n\n", loadAfter.c_str());
    std::printf("%-46s %14s %14s\n", "", "normal", "real-time");
    std::printf("%-46s %14.2f %14.2f\n", "step captures: largest sampling gap, ms", normal.largestGapMs,
                realTime.largestGapMs);
    std::printf("%-46s %14d %14d\n", "step captures: gaps over 1 ms (10 x 1000)", normal.gapsOver1Ms,
                realTime.gapsOver1Ms);
    std::printf("%-46s %14ld %14ld\n", ("underruns, " + std::to_string(streamSeconds) + " s at 0.5 ms").c_str(),
                normal.underruns05Ms, realTime.underruns05Ms);
    std::printf("%-46s %14ld %14ld\n", ("underruns, " + std::to_string(streamSeconds) + " s at 1 ms").c_str(),
                normal.underruns1Ms, realTime.underruns1Ms);
    std::printf("%-46s %14.3f %14.3f\n", "poll tick / wire time, median", normal.pollMedianRatio,
                realTime.pollMedianRatio);
    std::printf("%-46s %14.3f %14.3f\n", "poll tick / wire time, 99th percentile", normal.pollP99Ratio,
                realTime.pollP99Ratio);
    std::printf("%-46s %14.0f %14.0f\n", "time the hypervisor took (steal), ms", normal.stolenMs, realTime.stolenMs);
    std::printf("\nnormal:    %s\nreal-time: %s\n", normal.scheduling.c_str(), realTime.scheduling.c_str());
    return 0;
}
