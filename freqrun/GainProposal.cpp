/*
 * Turns a completed sweep into a proposal of gains with the curves to judge it by. proposeGains
 * divides the known control law out of the measured loop to get the plant, fits a model to it and
 * searches for gains within the limits on both. forecast then computes the responses for the
 * measured and the suggested gains, and predictSteps adds step responses of one common length. The
 * proposal is filled in stages, and warningsOf reads fields that earlier stages set, so the order
 * in proposeGains matters.
 */
#include "freqrun/GainProposal.h"

#include "drive/DriveRegisterMap.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace zephan {

namespace {

constexpr int ForecastGridPoints = 200;
// The dense grid starts an octave below the sweep's lowest frequency.
constexpr double ForecastGridBelowSweep = 0.5;
// The step is followed for this many periods of the lowest crossover
// compared, and at least this long.
constexpr double StepCrossoverPeriods = 5.0;
constexpr double ShortestStepS = 0.1;

// One step length for all of them, so their curves compare.
void predictSteps(const freqresp::LoopUnderDesign& loop, const std::vector<GainForecast*>& forecasts)
{
    // Zero stands for no crossover found so far. Crossovers at 20 and 50 Hz give 5 / 20 = 0.25 s
    // for every curve; a lowest one of 100 Hz would give 0.05 s and is raised to 0.1 s, which also
    // serves when there is none.
    double lowestHz = 0.0;
    for (const GainForecast* f : forecasts)
        if (const auto hz = f->modelFigures.crossoverHz; hz && (lowestHz == 0.0 || *hz < lowestHz)) lowestHz = *hz;
    const double durationS = lowestHz > 0.0 ? std::max(ShortestStepS, StepCrossoverPeriods / lowestHz) : ShortestStepS;
    for (GainForecast* f : forecasts) f->step = loop.prediction(f->gains).step(loop.timing.interpolPoints, durationS);
}

// Evaluates the gains twice, on the fitted model over the dense grid and on the measured points,
// with figures for each. The step is left to predictSteps, since its length depends on the other
// forecasts.
GainForecast forecast(const freqresp::LoopUnderDesign& loop, const freqresp::DriveGains& gains,
                      const std::vector<double>& gridHz)
{
    const freqresp::LoopPrediction prediction = loop.prediction(gains);
    GainForecast f;
    f.gains = gains;
    f.model = prediction.response(gridHz);
    f.onMeasured = loop.onMeasured(gains);
    f.modelFigures = freqresp::loopFigures(f.model);
    f.measuredFigures = freqresp::loopFigures(f.onMeasured);
    return f;
}

std::string oneDecimal(double v)
{
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(1);
    s << v;
    return s.str();
}

// Needs p.fit, p.untrusted, p.best and p.loop already set.
std::vector<ProposalWarning> warningsOf(const GainProposal& p)
{
    std::vector<ProposalWarning> out;
    // A reason not to trust the fit takes the place of the milder misfit warning, so at most one
    // of the two appears. The milder one gives the error in percent: 0.12 reads as 12 %.
    if (!p.untrusted.empty())
        out.push_back({"misfit", p.untrusted});
    else if (p.fit.rmsLogError > freqresp::MostTrustedFitError)
        out.push_back({"misfit", "the model misses the measured plant by " +
                                     std::to_string(int(std::lround(100 * p.fit.rmsLogError))) +
                                     " %: the suggestion rests on the measured points and the room kept for them"});
    // The remaining warnings concern the suggestion's own margins, so they need one.
    if (!p.best) return out;
    const freqresp::GainAssessment& a = p.best->assessment;
    const std::string measuredTo = oneDecimal(p.loop.measured.empty() ? 0.0 : p.loop.measured.back().hz);
    if (a.safe.crossoverExtrapolated && a.measured.crossoverHz)
        out.push_back({"extrapolated_crossover", "the suggestion's crossover (" + oneDecimal(*a.measured.crossoverHz) +
                                                     " Hz) lies beyond the well-measured points: its phase margin "
                                                     "rests on the model there"});
    if (a.safe.gainMarginExtrapolated) {
        // Takes the frequency where the margin was read, else the one above which it is only
        // bounded, else 0.
        const double at = a.measured.phaseCrossoverHz  ? *a.measured.phaseCrossoverHz
                          : a.measured.gainMarginBound ? a.measured.gainMarginBound->aboveHz
                                                       : 0.0;
        out.push_back({"extrapolated_gain_margin", "the suggestion's gain margin is read at " + oneDecimal(at) +
                                                       " Hz, beyond the well-measured points (the sweep reaches " +
                                                       measuredTo + " Hz): it rests on the model there"});
    }
    return out;
}

std::string refusalText(const freqresp::GainSuggestions& s)
{
    std::string text = std::string("no gains keep the limits on this measurement: ") + limitName(s.binding) + " binds";
    if (!s.cause.empty()) text += " (" + s.cause + ")";
    return text;
}

} // namespace

// A sweep that cannot be used at all throws std::invalid_argument. A usable one for which no gains
// keep the limits still returns a proposal, with `refusal` set and the forecast of the measured
// gains filled in.
GainProposal proposeGains(const FrequencyResponse& response, const freqresp::SuggestionLimits& limits)
{
    if (!response.completed()) throw std::invalid_argument("the sweep did not complete: " + response.whyNotCompleted());
    if (const std::string why = response.whyNoSuggestion(); !why.empty()) throw std::invalid_argument(why);
    GainProposal p;
    p.axis = response.axis;
    p.measuredGains = response.gains;
    p.limits = limits;
    // The plant behind the measured loop, at the gains of the sweep.
    const freqresp::ControlLaw law(response.gains, response.timing.servoPeriodS, response.supplyVolts);
    // The law must carry the gains and supply voltage of the sweep itself; other values would
    // leave part of the controller in the plant.
    const auto measuredPlant = freqresp::measuredPlant(response.sweep.estimates(), law);
    p.fit = freqresp::fitPlant(measuredPlant, response.timing.servoPeriodS);
    // The step is predicted at the drive's own interpolation, not the sweep's.
    freqresp::LoopTiming driveTiming = response.timing;
    // Set when the sweep ran at another interpolation than the drive's; the earlier value is
    // restored here for the design and the forecasts, while the fit above uses only the servo
    // period.
    if (response.changedInterpolFrom) driveTiming.interpolPoints = InterpolPoints(*response.changedInterpolFrom);
    p.loop = {p.fit.model, measuredPlant, response.supplyVolts, driveTiming};
    const freqresp::GainSuggestions suggestions = freqresp::suggestGains(p.loop, limits);
    p.best = suggestions.best;
    p.untrusted = freqresp::applyProblem(p.fit, response.settings.pointsPerDecade);
    p.warnings = warningsOf(p);
    if (!p.best) p.refusal = refusalText(suggestions);

    // A sweep from 2 Hz gives a grid from 1 Hz. The upper end stays just under the Nyquist
    // frequency of the drive's own timing: 249.75 Hz where that is 250.
    const std::vector<double> gridHz = freqresp::logSpacedHz(ForecastGridBelowSweep * response.settings.fromHz,
                                                             0.999 * driveTiming.nyquistHz(), ForecastGridPoints);
    p.measured = forecast(p.loop, p.measuredGains, gridHz);
    if (p.best) {
        p.suggested = forecast(p.loop, p.best->gains, gridHz);
        if (p.best->withIntegral) p.suggestedWithIntegral = forecast(p.loop, *p.best->withIntegral, gridHz);
    }
    // These point into p, so they are collected after the optional forecasts have been assigned
    // and are used before p is returned.
    std::vector<GainForecast*> forecasts{&p.measured};
    if (p.suggested) forecasts.push_back(&*p.suggested);
    if (p.suggestedWithIntegral) forecasts.push_back(&*p.suggestedWithIntegral);
    predictSteps(p.loop, forecasts);
    return p;
}

} // namespace zephan
