#pragma once
// The closed loop of the drive's control law around a plant model, in
// discrete time at the servo period: its frequency response, its stability
// and its response to a step of commanded position.
#include "freqresp/ControlLaw.h"
#include "freqresp/LoopPoint.h"
#include "freqresp/PlantModel.h"

#include <vector>

namespace zephan::freqresp {

struct StepResponse {
    double servoPeriodS = 0.0;
    std::vector<double> position; // after each servo loop, in units of the step
    double overshootPercent() const;
    // From the step until it stays within `tolerance` (of the step) of its end.
    double settlingS(double tolerance) const;
};

class LoopPrediction {
public:
    LoopPrediction(const ControlLaw& law, const PlantModel& plant);

    bool stable() const;
    LoopPoint at(double hz) const;
    std::vector<LoopPoint> response(const std::vector<double>& hz) const;
    // A dense log grid from `fromHz` to just below the servo loop's Nyquist
    // frequency, where the discrete loop's figures live.
    std::vector<LoopPoint> responseUpToNyquist(double fromHz, int count) const;
    // A unit step of commanded position spread over `interpolPoints` servo
    // loops, as the drive spreads a move, followed for `durationS`.
    StepResponse step(int interpolPoints, double durationS) const;

private:
    double periodS_;
    DelayFraction openLoop_;
    DelayFraction closedLoop_; // position over command
};

} // namespace zephan::freqresp
