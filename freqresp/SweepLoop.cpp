/*
 * Chooses the interpolation code for a sweep, working out the effective loop of each candidate
 * from the servo period in the mode register. A loop asked for must be matched exactly; otherwise
 * the drive's present code is kept if it fits, and the codes are searched only when it does not.
 */
#include "freqresp/SweepLoop.h"

#include "drive/DriveRegisterMap.h"
#include "freqresp/SweepSettings.h"

#include <cmath>
#include <sstream>

namespace zephan::freqresp {

namespace {

double loopMs(int32_t reg21, int32_t interpol)
{
    return EffectiveLoopMs(LoopPeriodTicks(loopCode(reg21)), InterpolPoints(interpol));
}

// The 1e-9 ms margin keeps a loop computed from ticks from missing a limit by rounding.
bool withinSweepRange(double ms) { return ms >= ShortestSweepLoopMs - 1e-9 && ms <= LongestSweepLoopMs + 1e-9; }

} // namespace

SweepLoop sweepLoopFor(int32_t reg21, std::optional<double> wantedMs)
{
    const double servoMs = loopMs(reg21, 0);
    std::ostringstream why;
    if (wantedMs) {
        if (!withinSweepRange(*wantedMs)) {
            why << "the sweep's loop must be " << ShortestSweepLoopMs << " to " << LongestSweepLoopMs << " ms (got "
                << *wantedMs << " ms)";
            // On failure the drive's present code and loop are returned, so callers must test the
            // problem text, not the code.
            return {interpolCode(reg21), loopMs(reg21, interpolCode(reg21)), why.str()};
        }
        for (int32_t code = 0; code <= InterpolCodeMask; ++code)
            if (std::abs(loopMs(reg21, code) - *wantedMs) < 1e-9) return {code, loopMs(reg21, code), {}};
        why << "a servo loop of " << servoMs << " ms makes no effective loop of " << *wantedMs
            << " ms with 1 to 128 interpolation points";
        return {interpolCode(reg21), loopMs(reg21, interpolCode(reg21)), why.str()};
    }
    if (withinSweepRange(loopMs(reg21, interpolCode(reg21))))
        return {interpolCode(reg21), loopMs(reg21, interpolCode(reg21)), {}};
    // Codes are tried upwards from 0, so the lowest one that lands in the range is taken.
    for (int32_t code = 0; code <= InterpolCodeMask; ++code)
        if (withinSweepRange(loopMs(reg21, code))) return {code, loopMs(reg21, code), {}};
    why << "a servo loop of " << servoMs << " ms makes no effective loop of " << ShortestSweepLoopMs << " to "
        << LongestSweepLoopMs << " ms";
    return {interpolCode(reg21), loopMs(reg21, interpolCode(reg21)), why.str()};
}

} // namespace zephan::freqresp
