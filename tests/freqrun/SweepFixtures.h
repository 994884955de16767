#pragma once
// Sweeps made without a drive: the closed loop of a motor under a PD law,
// L = k (1 + s / z) / (s (s / p + 1)), measured at a log grid with small,
// known error bars; a few points carry the marks a sweep can give.
#include "freqresp/LoopPoint.h"
#include "freqrun/SweepRecord.h"

#include <chrono>
#include <cmath>
#include <numbers>

namespace zephan::test {

inline SweepRecord modelSweep(double loopGain, int32_t kp = 100, int points = 11)
{
    SweepRecord r;
    r.response.axis = 4;
    r.measuredAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'797'000'000'123));
    FrequencyResponse& f = r.response;
    f.model = 6301;
    f.gains = {kp, 0, 0, 3};
    f.timing = {0.001, 4};
    f.supplyVolts = 24.0;
    f.sweep.outcome = freqresp::SweepOutcome::Completed;
    f.sweep.streamingMs = 12100.5;
    for (double hz : freqresp::logSpacedHz(1.0, 100.0, points)) {
        const std::complex<double> s(0.0, 2 * std::numbers::pi * hz);
        const std::complex<double> l = loopGain * (1.0 + s / 150.0) / (s * (s / 60.0 + 1.0));
        freqresp::SweepPoint p;
        p.plan = freqresp::PlannedPoint::at(hz);
        p.amplitudeSteps = 100.0 + hz;
        p.estimate.hz = hz;
        p.estimate.sensitivity = 1.0 / (1.0 + l);
        p.estimate.errorPhasor = 100.0 * p.estimate.sensitivity;
        p.estimate.commandPhasor = 100.0;
        p.estimate.relativeError = 0.01 + hz * 1e-4;
        p.estimate.coherence = 0.99;
        p.estimate.readsUsed = 200;
        f.sweep.points.push_back(p);
    }
    f.sweep.points.front().atTravelLimit = true;
    f.sweep.points.back().currentHeld = true;
    f.sweep.points.back().attempts = 2;
    return r;
}

} // namespace zephan::test
