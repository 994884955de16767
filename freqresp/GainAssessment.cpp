/*
 * Judges one set of gains against the limits in a fixed order, from noise gain and stability
 * through the margins to the step, and stops at the first one missed, so figures not yet reached
 * keep their defaults. The fitted model serves stability, stiffness and the step; the margins and
 * peak |S| come from the design plant, each cut by the room its uncertainty takes. One
 * GainAssessment is filled in along the way, and meets is set only after the last check.
 */
#include "freqresp/GainAssessment.h"

#include "drive/DriveRegisterMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>

namespace zephan::freqresp {

namespace {

// The step is followed for this many crossover periods, and at least 0.3 s.
constexpr double StepCrossoverPeriods = 20.0;
constexpr double ShortestStepS = 0.3;
constexpr double SettlingBand = 0.02;
constexpr double ModelGridFromHz = 0.5;
constexpr int ModelGridPoints = 240;
// |1 + L| - u |L| at or below this: L may reach -1 within the uncertainty.
constexpr double LeastRobustDistance = 1e-6;

// A relative error u puts the true L within a disc of radius u |L|, which turns its phase by up to
// asin(u): 5.7 degrees at 0.1, 30 at 0.5. From u = 1 the disc reaches the origin and the phase
// could be anything.
double roomDeg(double uncertainty)
{
    return uncertainty >= 1.0 ? 180.0 : std::asin(uncertainty) * 180.0 / std::numbers::pi;
}

bool outside(double hz, const DesignPlant& p)
{
    // With vouchedToHz at 0 there is no measured range to lie beyond, so no frequency counts as
    // outside.
    return p.vouchedToHz > 0 && (hz > p.vouchedToHz || hz < p.vouchedFromHz);
}

// The loop must hold one point per entry of the plant's grid, in the same order, since the peak
// pairs loop[i] with plant.uncertainty[i]. A margin that was not read leaves its fields at 0, so
// look at f first.
SafeFigures safeFigures(const LoopFigures& f, const std::vector<LoopPoint>& loop, const DesignPlant& plant)
{
    SafeFigures s;
    if (f.crossoverHz && f.phaseMarginDeg) {
        s.phaseRoomDeg = roomDeg(plant.uncertaintyAt(*f.crossoverHz));
        s.phaseMarginDeg = *f.phaseMarginDeg - s.phaseRoomDeg;
        s.crossoverExtrapolated = outside(*f.crossoverHz, plant);
    }
    // Without a phase crossover below the Nyquist frequency, the bound
    // there stands in for the margin.
    if (f.gainMarginDb || f.gainMarginBound) {
        const double at = f.gainMarginDb ? *f.phaseCrossoverHz : f.gainMarginBound->aboveHz;
        s.gainRoomDb = decibels(1.0 + plant.uncertaintyAt(at));
        s.gainMarginDb = (f.gainMarginDb ? *f.gainMarginDb : f.gainMarginBound->atLeastDb) - s.gainRoomDb;
        s.gainMarginExtrapolated = outside(at, plant);
    }
    double nominal = -INFINITY, safe = -INFINITY;
    for (size_t i = 0; i < loop.size(); ++i) {
        const Complex l = loop[i].openLoop();
        const double distance = std::abs(1.0 + l);
        nominal = std::max(nominal, -decibels(distance));
        // The nearest the true 1 + L can come to zero is |1 + L| - u |L|: with 0.8, |L| = 1 and u
        // = 0.1 that is 0.7, and 1.9 dB becomes 3.1 dB. The floor keeps the logarithm defined when
        // the difference is zero or negative, and then gives 120 dB.
        safe = std::max(safe, -decibels(std::max(LeastRobustDistance, distance - plant.uncertainty[i] * std::abs(l))));
    }
    s.peakSensitivityDb = safe;
    s.peakRoomDb = safe - nominal;
    return s;
}

// The margins and |S| ceiling on the design plant, each with its room.
GainAssessment& marginProblem(GainAssessment& a, const SuggestionLimits& limits)
{
    const LoopFigures& f = a.measured;
    const SafeFigures& s = a.safe;
    std::ostringstream why;
    why.precision(3);
    // Comes first because without a crossover the safe phase margin is still its default 0 and
    // would be reported as too small.
    if (!f.crossoverHz || !f.phaseMarginDeg) {
        a.binding = Limit::Crossover;
        why << "no crossover on the measured plant";
    } else if (s.phaseMarginDeg < limits.minPhaseMarginDeg) {
        a.binding = Limit::PhaseMargin;
        why << "phase margin " << *f.phaseMarginDeg << " deg less " << s.phaseRoomDeg
            << " deg of room on the measured plant";
    } else if ((f.gainMarginDb || f.gainMarginBound) && s.gainMarginDb < limits.minGainMarginDb) {
        a.binding = Limit::GainMargin;
        // Adding the room back gives the figure before the cut, be it the margin read or its
        // bound.
        why << "gain margin " << s.gainMarginDb + s.gainRoomDb << " dB less " << s.gainRoomDb
            << " dB of room on the measured plant";
    } else if (s.peakSensitivityDb > limits.maxPeakSensitivityDb) {
        a.binding = Limit::PeakSensitivity;
        why << "peak |S| " << s.peakSensitivityDb - s.peakRoomDb << " dB and " << s.peakRoomDb
            << " dB of room on the measured plant";
    }
    a.failure = why.str();
    return a;
}

GainAssessment failed(GainAssessment& a, Limit limit, std::string why)
{
    a.binding = limit;
    a.failure = std::move(why);
    return a;
}

} // namespace

const char* limitName(Limit limit)
{
    switch (limit) {
    case Limit::None:
        return "none";
    case Limit::NoiseGain:
        return "the noise gain";
    case Limit::Stability:
        return "stability";
    case Limit::Crossover:
        return "a crossover";
    case Limit::PhaseMargin:
        return "the phase margin";
    case Limit::GainMargin:
        return "the gain margin";
    case Limit::PeakSensitivity:
        return "the peak |S|";
    case Limit::Stiffness:
        return "the stiffness";
    case Limit::Overshoot:
        return "the step overshoot";
    case Limit::Settling:
        return "the step settling";
    }
    return "";
}

std::string suggestionLimitsProblem(const SuggestionLimits& l)
{
    // Written as a negated comparison, here and below, so that a NaN is turned away as well.
    if (!(l.minPhaseMarginDeg > 0 && l.minPhaseMarginDeg < 90))
        return "the phase margin must lie between 0 and 90 degrees";
    if (!(l.minGainMarginDb > 0)) return "the gain margin must be positive";
    if (!(l.maxPeakSensitivityDb > 0)) return "the |S| ceiling must be above 0 dB";
    if (!(l.maxOvershootPercent >= 0)) return "the overshoot limit must not be negative";
    if (!(l.maxNoiseGain > 0)) return "the noise gain cap must be positive";
    if (!(l.maxSettlingCrossoverPeriods > 0)) return "the settling limit must be positive";
    if (!(l.minStiffnessShare >= 0 && l.minStiffnessShare < 1)) return "the stiffness share must lie within 0 to 1";
    return {};
}

double stiffnessShare(const ControlLaw& law, double hz)
{
    if (law.gains().ki != 0) return std::numeric_limits<double>::infinity();
    // Full scale over supply turns the law's volts per count into the units of Kp, so that a Kp of
    // 50 against 400 at this frequency gives 0.125. A gain of zero there gives a share of 0
    // instead of a division by zero.
    const double atHz = std::abs(law.at(hz)) * PidOutputFullScale / law.supplyVolts();
    return atHz > 0 ? std::abs(double(law.gains().kp)) / atHz : 0.0;
}

GainAssessment assessGains(const DriveGains& gains, const LoopUnderDesign& loop, const SuggestionLimits& limits)
{
    return assessGains(gains, loop, designPlant(loop), limits);
}

GainAssessment assessGains(const DriveGains& gains, const LoopUnderDesign& loop, const DesignPlant& plant,
                           const SuggestionLimits& limits)
{
    GainAssessment a;
    const ControlLaw law = loop.law(gains);
    if (law.noiseGain() > limits.maxNoiseGain) return failed(a, Limit::NoiseGain, "noise gain above its cap");
    const LoopPrediction prediction(law, loop.model);
    if (!prediction.stable()) return failed(a, Limit::Stability, "unstable on the model");
    a.model = loopFigures(prediction.responseUpToNyquist(ModelGridFromHz, ModelGridPoints));
    // Must precede the stiffness check and the step, which both take this crossover as their
    // scale.
    if (!a.model.crossoverHz) return failed(a, Limit::Crossover, "no crossover on the model");
    std::vector<LoopPoint> onPlant;
    onPlant.reserve(plant.hz.size());
    for (size_t i = 0; i < plant.hz.size(); ++i)
        onPlant.push_back(LoopPoint::fromOpenLoop(plant.hz[i], law.at(plant.hz[i]) * plant.plant[i]));
    a.measured = loopFigures(onPlant);
    a.safe = safeFigures(a.measured, onPlant, plant);
    if (!marginProblem(a, limits).failure.empty()) return a;
    if (stiffnessShare(law, *a.model.crossoverHz) < limits.minStiffnessShare)
        return failed(a, Limit::Stiffness,
                      "Kp too small for the crossover: the axis would hold no position against a load");
    // A 20 Hz crossover is followed for 20 / 20 = 1 s; at 100 Hz the 20 periods last only 0.2 s,
    // so 0.3 s is used.
    const double followS = std::max(ShortestStepS, StepCrossoverPeriods / *a.model.crossoverHz);
    const StepResponse step = prediction.step(loop.timing.interpolPoints, followS);
    a.overshootPercent = step.overshootPercent();
    a.settlingS = step.settlingS(SettlingBand);
    if (a.overshootPercent > limits.maxOvershootPercent)
        return failed(a, Limit::Overshoot, "step overshoot " + std::to_string(a.overshootPercent) + " %");
    // Seconds times hertz gives crossover periods: 40 ms at 100 Hz is 4, within the default 5.
    if (a.settlingS * *a.model.crossoverHz > limits.maxSettlingCrossoverPeriods)
        return failed(a, Limit::Settling, "step settles in " + std::to_string(a.settlingS * 1e3) + " ms");
    a.meets = true;
    return a;
}

} // namespace zephan::freqresp
