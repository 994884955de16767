#pragma once
// A completed sweep of a known loop without streaming, by default the
// bench's motor at factory gains (Kp 100, Kd index 3): axis 4, 1 ms x 4
// points, each point S of the loop in closed form. A resonance, when given,
// multiplies the plant at the measured points (a coupling the plant model
// cannot hold).
#include "freqresp/KnownLoop.h"
#include "freqrun/FrequencyResponse.h"

#include <complex>

namespace zephan::test {

inline freqresp::testing::KnownLoop benchMotorAtFactoryGains()
{
    freqresp::testing::KnownLoop loop;
    loop.pole = 100.2;
    loop.kd = 0;
    return loop;
}

inline FrequencyResponse knownResponse(const freqresp::testing::KnownLoop& loop,
                                       std::complex<double> (*resonance)(double hz) = nullptr)
{
    FrequencyResponse r;
    r.axis = 4;
    r.model = 6301;
    r.gains = {loop.kp, loop.ki, loop.kd, loop.kdIndex};
    r.timing = {loop.servoS, loop.points};
    r.supplyVolts = loop.supply;
    r.sweep.outcome = freqresp::SweepOutcome::Completed;
    for (double hz : freqresp::logSpacedHz(r.settings.fromHz, r.settings.toHz, 11)) {
        const std::complex<double> open = loop.open(hz) * (resonance ? resonance(hz) : 1.0);
        freqresp::SweepPoint p;
        p.plan.hz = hz;
        p.estimate.hz = hz;
        p.estimate.sensitivity = 1.0 / (1.0 + open);
        p.estimate.relativeError = 0.01;
        p.estimate.coherence = 1.0;
        r.sweep.points.push_back(p);
    }
    return r;
}

inline FrequencyResponse knownResponse(std::complex<double> (*resonance)(double hz) = nullptr)
{
    return knownResponse(benchMotorAtFactoryGains(), resonance);
}

// A lightly damped coupling at 30 Hz, between the grid's points.
inline std::complex<double> couplingAt30Hz(double hz)
{
    const double ratio = hz / 30.0;
    return 1.0 / std::complex<double>(1.0 - ratio * ratio, 2.0 * 0.05 * ratio);
}

} // namespace zephan::test
