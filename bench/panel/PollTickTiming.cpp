// How close a normal poll tick of the main window comes to the link's
// physical limit: the real window and its poll, over libKelvaSPI.so on the
// virtual drive bench (KELVAPORT=sim, the default bench: model 6301 on axis 4),
// with port accesses that take next to nothing and with 1 us ones, as on a
// real port (the bench's access=1000).
//
// A normal tick's wire time: PollTickWire.h.
//
// Usage: bench_panel_poll [ticks]   (default 300)
#include "PollTickWire.h"
#include "link/KelvaSpiLibrary.h"
#include "panel/fmMain.h"
#include "session/Session.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

int64_t nowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

template <typename Work>
std::vector<double> time(Work work, int runs)
{
    std::vector<double> times;
    times.reserve(static_cast<size_t>(runs));
    for (int i = 0; i < runs; ++i) {
        const int64_t start = nowNs();
        work();
        times.push_back(static_cast<double>(nowNs() - start));
    }
    std::sort(times.begin(), times.end());
    return times;
}

void report(const char* what, int accessNs, const std::vector<double>& times, double limitNs)
{
    const double median = times[times.size() / 2];
    std::printf("access=%d ns, %s, %zu runs: median %.3f ms, 90th percentile %.3f ms, min %.3f ms; "
                "median / limit %.3f ms = %.4f (goal <= 1.03)\n",
                accessNs, what, times.size(), median / 1e6, times[times.size() * 9 / 10] / 1e6, times.front() / 1e6,
                limitNs / 1e6, median / limitNs);
}

[[noreturn]] void missing(const std::string& what)
{
    std::fprintf(stderr, "bench_panel_poll: %s\n", what.c_str());
    std::exit(1);
}

int measure(int ticks, int accessNs)
{
    setenv("KELVAPORT", ("sim:access=" + std::to_string(accessNs)).c_str(), 1);
    zephan::KelvaSpiLibrary link(missing);
    zephan::Session session(link);
    zephan::fmMain window(session);
    session.pollTimer().stop(); // the ticks are driven here, back to back
    window.poll();              // identify the drive and reload the panel
    if (session.reloadPending()) {
        std::fprintf(stderr, "bench_panel_poll: no drive identified on axis 4\n");
        return 1;
    }

    // The same 11 reads through the link alone show what the window adds.
    const auto linkAlone = [&link] {
        for (int32_t reg : {56, 72, 40, 42, 44, 20, 24, 50, 52, 23, 17}) link.read(4, reg);
    };
    const auto tick = [&window] { window.poll(); };
    const double limit = zephan::bench::pollTickWireNs();
    report("normal poll tick", accessNs, time(tick, ticks), limit);
    report("its 11 reads, link alone", accessNs, time(linkAlone, ticks), limit);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int ticks = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    for (const int accessNs : {0, 1000})
        if (const int failed = measure(ticks, accessNs)) return failed;
    return 0;
}
