/*
 * Sets up one benchmark run: the constructor passes a trace path to the virtual bench through
 * KELVAPORT, opens the link and sets the drive's loop and interpolation codes. Callers then stream
 * through link(). close() comes last, since it shuts the link before reading the counts out of the
 * trace.
 */
#include "StreamOnBench.h"

#include "drive/DriveRegisterMap.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace zephan::bench {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

StreamOnBench::StreamOnBench(int loopCode, int interpolCode, int accessNs, const QString& dir, const char* label)
    : trace_(QString("%1/trace-%2-%3-%4-%5.txt")
                 .arg(dir, label)
                 .arg(loopCode)
                 .arg(interpolCode)
                 .arg(accessNs)
                 .toStdString())
{
    // Must come before the link is created and opened, so the setting is in place by then.
    setenv("KELVAPORT", ("sim:access=" + std::to_string(accessNs) + ",trace=" + trace_).c_str(), 1);
    link_ = std::make_unique<KelvaSpiLibrary>(
        [](const std::string& what) {
            std::fprintf(stderr, "missing: %s\n", what.c_str());
            std::exit(1);
        },
        ZEPHAN_LINK_LIBRARY);
    link_->open();
    const int32_t reg21 = link_->read(Axis, RegMode);
    link_->write(Axis, RegMode, withInterpolCode(withLoopCode(reg21, loopCode), interpolCode));
    effectiveLoopMs_ = EffectiveLoopMs(LoopPeriodTicks(loopCode), InterpolPoints(interpolCode));
}

Health StreamOnBench::close()
{
    link_->close();
    std::ifstream in(trace_);
    Health h;
    for (std::string line; std::getline(in, line);) {
        long long us = 0;
        int axis = 0;
        if (std::sscanf(line.c_str(), "%lld %d H underruns=%ld dropped=%ld", &us, &axis, &h.underruns, &h.dropped) ==
                4 &&
            axis == Axis)
            return h;
    }
    // Not h, which a health line of another axis may have filled: the -1 defaults tell "no line
    // found" from zero underruns.
    return {};
}

} // namespace zephan::bench
