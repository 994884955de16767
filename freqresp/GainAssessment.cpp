#include "freqresp/GainAssessment.h"

#include "drive/DriveRegisterMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace zephan::freqresp {

namespace {

constexpr int ModelGridPoints = 240;
constexpr double ModelGridFromHz = 0.5;
// The step is followed for this many crossover periods, and at least 0.3 s.
constexpr double StepCrossoverPeriods = 20.0;
constexpr double ShortestStepS = 0.3;
constexpr double SettlingBand = 0.02;

// The margins and |S| peak of one set of figures; empty when they hold.
std::string marginProblem(const LoopFigures& f, const SuggestionLimits& limits, const char* where)
{
    std::ostringstream why;
    if (!f.crossoverHz || !f.phaseMarginDeg)
        why << "no crossover " << where;
    else if (*f.phaseMarginDeg < limits.minPhaseMarginDeg)
        why << "phase margin " << *f.phaseMarginDeg << " deg " << where;
    else if (f.gainMarginDb && *f.gainMarginDb < limits.minGainMarginDb)
        why << "gain margin " << *f.gainMarginDb << " dB " << where;
    else if (f.peakSensitivity && f.peakSensitivity->db > limits.maxPeakSensitivityDb)
        why << "peak |S| " << f.peakSensitivity->db << " dB " << where;
    return why.str();
}

} // namespace

std::string suggestionLimitsProblem(const SuggestionLimits& l)
{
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
    const double atHz = std::abs(law.at(hz)) * PidOutputFullScale / law.supplyVolts();
    return atHz > 0 ? std::abs(double(law.gains().kp)) / atHz : 0.0;
}

GainAssessment assessGains(const DriveGains& gains, const LoopUnderDesign& loop, const SuggestionLimits& limits)
{
    GainAssessment a;
    const ControlLaw law = loop.law(gains);
    if (law.noiseGain() > limits.maxNoiseGain) {
        a.failure = "noise gain above its cap";
        return a;
    }
    const LoopPrediction prediction(law, loop.model);
    if (!prediction.stable()) {
        a.failure = "unstable on the model";
        return a;
    }
    a.model = loopFigures(prediction.responseUpToNyquist(ModelGridFromHz, ModelGridPoints));
    if (a.failure = marginProblem(a.model, limits, "on the model"); !a.failure.empty()) return a;
    if (!loop.measured.empty()) {
        const std::vector<LoopPoint> measured = loop.onMeasured(gains);
        a.measured = loopFigures(measured);
        if (a.failure = marginProblem(a.measured, limits, "on the measured points"); !a.failure.empty()) return a;
    }
    if (stiffnessShare(law, *a.model.crossoverHz) < limits.minStiffnessShare) {
        a.failure = "Kp too small for the crossover: the axis would hold no position against a load";
        return a;
    }
    const double followS = std::max(ShortestStepS, StepCrossoverPeriods / *a.model.crossoverHz);
    const StepResponse step = prediction.step(loop.timing.interpolPoints, followS);
    a.overshootPercent = step.overshootPercent();
    a.settlingS = step.settlingS(SettlingBand);
    if (a.overshootPercent > limits.maxOvershootPercent) {
        a.failure = "step overshoot " + std::to_string(a.overshootPercent) + " %";
        return a;
    }
    if (a.settlingS * *a.model.crossoverHz > limits.maxSettlingCrossoverPeriods) {
        a.failure = "step settles in " + std::to_string(a.settlingS * 1e3) + " ms";
        return a;
    }
    a.meets = true;
    return a;
}

} // namespace zephan::freqresp
