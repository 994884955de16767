#pragma once
// The known loop at other gains, for the gain search's tests.
#include "KnownLoop.h"
#include "freqresp/ControlLaw.h"

namespace zephan::freqresp::testing {

inline KnownLoop withGains(KnownLoop loop, const DriveGains& g)
{
    loop.kp = g.kp, loop.ki = g.ki, loop.kd = g.kd, loop.kdIndex = g.kdIndex;
    return loop;
}

} // namespace zephan::freqresp::testing
