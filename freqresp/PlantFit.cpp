#include "freqresp/PlantFit.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace zephan::freqresp {

namespace {

constexpr double LeastRelativeError = 0.01; // no point weighs more than a 1 % one
constexpr int LongestDelayLoops = 2;
constexpr double LowestPole = 0.1, HighestPole = 1e4; // 1/s
constexpr int PoleGrid = 60;

struct Misfit {
    double sum = std::numeric_limits<double>::infinity();
    double logGain = 0.0;
};

// For a pole and delay the best gain is closed-form: ln K is the weighted
// mean of ln |P / model(K = 1)|.
Misfit misfit(const std::vector<MeasuredPlantPoint>& points, double pole, int delay, double periodS)
{
    const PlantModel unit{1.0, pole, delay, periodS};
    const DelayFraction shape = unit.transfer();
    double weights = 0, logSum = 0;
    std::vector<Complex> logs;
    for (const auto& p : points) {
        logs.push_back(std::log(p.plant / shape.at(p.hz, periodS)));
        weights += p.weight;
        logSum += p.weight * logs.back().real();
    }
    Misfit m;
    m.logGain = logSum / weights;
    m.sum = 0;
    for (size_t i = 0; i < points.size(); ++i)
        m.sum += points[i].weight * (std::norm(logs[i].real() - m.logGain) + std::norm(logs[i].imag()));
    return m;
}

} // namespace

std::vector<MeasuredPlantPoint> measuredPlant(const std::vector<PointEstimate>& points, const ControlLaw& law)
{
    std::vector<MeasuredPlantPoint> out;
    for (const PointEstimate& p : points) {
        const LoopPoint loop{p.hz, p.sensitivity, p.relativeError};
        // The plant is known as well as L, whose error is S's magnified by
        // 1 / |T|: near the top of a sweep ten to thirty times S's.
        const double plantError = loop.openLoopRelativeError();
        const double rel = std::hypot(plantError, LeastRelativeError);
        const Complex plant = loop.openLoop() / law.at(p.hz);
        // An axis that did not move at all (friction held it: S exactly 1)
        // tells nothing of the plant.
        if (!std::isfinite(std::abs(plant)) || std::abs(plant) == 0.0 || !std::isfinite(rel)) continue;
        out.push_back({p.hz, plant, 1.0 / (rel * rel), plantError});
    }
    return out;
}

PlantFit fitPlant(const std::vector<MeasuredPlantPoint>& points, double servoPeriodS)
{
    if (points.size() < 3) throw std::invalid_argument("a plant fit needs at least three measured points");
    double bestPole = 0;
    int bestDelay = 0;
    Misfit best;
    auto consider = [&](double pole, int delay) {
        const Misfit m = misfit(points, pole, delay, servoPeriodS);
        if (m.sum < best.sum) best = m, bestPole = pole, bestDelay = delay;
        return m.sum;
    };
    const double step = std::log(HighestPole / LowestPole) / (PoleGrid - 1);
    for (int delay = 0; delay <= LongestDelayLoops; ++delay) {
        consider(0.0, delay);
        for (int i = 0; i < PoleGrid; ++i) consider(LowestPole * std::exp(step * i), delay);
    }
    // Golden-section search on ln a within a grid step either side.
    if (bestPole > 0) {
        double lo = std::log(bestPole) - step, hi = std::log(bestPole) + step;
        const double g = 0.5 * (std::sqrt(5.0) - 1.0);
        for (int i = 0; i < 40; ++i) {
            const double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
            if (consider(std::exp(a), bestDelay) < consider(std::exp(b), bestDelay))
                hi = b;
            else
                lo = a;
        }
    }
    double weights = 0;
    for (const auto& p : points) weights += p.weight;
    return {{std::exp(best.logGain), bestPole, bestDelay, servoPeriodS}, std::sqrt(best.sum / weights)};
}

std::string applyProblem(const PlantFit& fit, int pointsPerDecade)
{
    if (!(fit.rmsLogError > MostTrustedFitError) || pointsPerDecade >= DenseSweepPointsPerDecade) return {};
    return "the model does not hold the measured plant (misfit " +
           std::to_string(int(std::lround(100 * fit.rmsLogError))) +
           " %): a resonance between the points would go unseen; measure with " +
           std::to_string(DenseSweepPointsPerDecade) + " points per decade before applying";
}

} // namespace zephan::freqresp
