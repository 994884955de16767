// How long a sweep takes to stop, through the real link library and the
// session's run on the virtual bench, as the window's Cancel and zephanctl's
// signal ask for it: per moment (in a 5 Hz point, in the settling of a
// 0.5 Hz point, in a 0.01 Hz point whose zero crossing lies 50 s on) and
// loop (the sweep's 2 ms, the interpolation changed and put back; the
// drive's 4 ms), the time from requestStop() to the end (the worker's last
// frame, register 21 read back, the lease given back). Goal: every stop
// under 500 ms; prints the median and the largest of the runs.
//
// Usage: bench_freqresp_stop [runs per case, default 5]
#include "freqrun/FrequencyResponseRun.h"
#include "link/KelvaSpiLibrary.h"
#include "session/Session.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zephan;

namespace {

using Clock = std::chrono::steady_clock;

struct Moment {
    const char* name;
    double fromHz;
    int afterMs; // from the start
};

struct Stopped {
    double ms;
    bool putBack;
};

Stopped stopOnce(const Moment& m, double loopMs)
{
    setenv("KELVAPORT", "sim", 1);
    KelvaSpiLibrary link(
        [](const std::string& what) {
            std::fprintf(stderr, "missing: %s\n", what.c_str());
            std::exit(1);
        },
        ZEPHAN_LINK_LIBRARY);
    Session session(link);
    session.open(Session::Poll::Off);
    session.setAxis(4);
    FrequencyResponseRun sweep(session);
    freqresp::SweepSettings settings;
    settings.fromHz = m.fromHz;
    sweep.start({settings, loopMs});
    sweep.waitFor(m.afterMs);
    const auto asked = Clock::now();
    sweep.requestStop();
    sweep.waitFor(-1);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - asked).count();
    const std::string& note = sweep.response().loopNote;
    session.close();
    return {ms, note.empty() || note.find("was put back") != std::string::npos};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const Moment moments[] = {
        {"in a 5 Hz point", 5.0, 700},
        {"in a 0.5 Hz point's settling", 0.5, 300},
        {"in a 0.01 Hz point", 0.01, 1500},
    };
    std::printf("%-32s %6s %10s %10s %s\n", "stop", "loop", "median ms", "largest ms", "loop put back");
    for (const Moment& m : moments)
        for (double loopMs : {2.0, 4.0}) {
            std::vector<double> ms;
            bool putBack = true;
            for (int i = 0; i < runs; ++i) {
                const Stopped s = stopOnce(m, loopMs);
                ms.push_back(s.ms);
                putBack = putBack && s.putBack;
            }
            std::sort(ms.begin(), ms.end());
            std::printf("%-32s %4.0f ms %10.1f %10.1f %s\n", m.name, loopMs, ms[ms.size() / 2], ms.back(),
                        putBack ? "yes" : "NO");
        }
    return 0;
}
