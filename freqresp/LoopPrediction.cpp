/*
 * Multiplies the transfer fractions of control law and plant into the open loop N / D once, at
 * construction, and closes it as N / (D + N). Frequency points are read from the open loop, while
 * stability and the step response come from the closed one.
 */
#include "freqresp/LoopPrediction.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zephan::freqresp {

double StepResponse::overshootPercent() const
{
    if (position.empty()) return 0.0;
    return std::max(0.0, (*std::max_element(position.begin(), position.end()) - 1.0) * 100.0);
}

double StepResponse::settlingS(double tolerance) const
{
    // Walks back from the end, so a late excursion beyond the tolerance counts; a response still
    // outside at its last sample gives the full simulated time.
    size_t k = position.size();
    while (k > 0 && std::abs(position[k - 1] - 1.0) <= tolerance) --k;
    return double(k) * servoPeriodS;
}

LoopPrediction::LoopPrediction(const ControlLaw& law, const PlantModel& plant) : periodS_(law.servoPeriodS())
{
    // Both fractions count delay in servo periods, so their product has a meaning only when the
    // periods agree.
    if (std::abs(plant.servoPeriodS - law.servoPeriodS()) > 1e-12)
        throw std::invalid_argument("plant model and control law at different servo periods");
    const DelayFraction c = law.transfer();
    const DelayFraction p = plant.transfer();
    openLoop_ = {c.numerator * p.numerator, c.denominator * p.denominator};
    closedLoop_ = {openLoop_.numerator, openLoop_.denominator + openLoop_.numerator};
}

bool LoopPrediction::stable() const { return closedLoop_.denominator.rootsInsideUnitCircle(); }

LoopPoint LoopPrediction::at(double hz) const { return LoopPoint::fromOpenLoop(hz, openLoop_.at(hz, periodS_)); }

std::vector<LoopPoint> LoopPrediction::response(const std::vector<double>& hz) const
{
    std::vector<LoopPoint> points;
    points.reserve(hz.size());
    for (double f : hz) points.push_back(at(f));
    return points;
}

std::vector<LoopPoint> LoopPrediction::responseUpToNyquist(double fromHz, int count) const
{
    return response(logSpacedHz(fromHz, 0.999 * 0.5 / periodS_, count));
}

StepResponse LoopPrediction::step(int interpolPoints, double durationS) const
{
    const size_t loops = size_t(std::max(1.0, std::ceil(durationS / periodS_)));
    const int n = std::max(1, interpolPoints);
    std::vector<double> command(loops, 1.0);
    // The ramp ends on the full step: n = 4 commands 0.25, 0.5, 0.75, then 1.
    for (int k = 0; k < n && size_t(k) < loops; ++k) command[size_t(k)] = double(k + 1) / n;
    return {periodS_, closedLoop_.filter(command)};
}

} // namespace zephan::freqresp
