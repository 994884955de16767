#include "freqrun/GainProposal.h"

#include "drive/DriveRegisterMap.h"

#include <algorithm>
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
    double lowestHz = 0.0;
    for (const GainForecast* f : forecasts)
        if (const auto hz = f->modelFigures.crossoverHz; hz && (lowestHz == 0.0 || *hz < lowestHz)) lowestHz = *hz;
    const double durationS = lowestHz > 0.0 ? std::max(ShortestStepS, StepCrossoverPeriods / lowestHz) : ShortestStepS;
    for (GainForecast* f : forecasts) f->step = loop.prediction(f->gains).step(loop.timing.interpolPoints, durationS);
}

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

} // namespace

GainProposal proposeGains(const FrequencyResponse& response, const freqresp::SuggestionLimits& limits)
{
    if (!response.completed()) throw std::invalid_argument("the sweep did not complete: " + response.whyNotCompleted());
    GainProposal p;
    p.axis = response.axis;
    p.measuredGains = response.gains;
    p.limits = limits;
    // The plant behind the measured loop, at the gains of the sweep.
    const freqresp::ControlLaw law(response.gains, response.timing.servoPeriodS, response.supplyVolts);
    const auto measuredPlant = freqresp::measuredPlant(response.sweep.estimates(), law);
    p.fit = freqresp::fitPlant(measuredPlant, response.timing.servoPeriodS);
    // The step is predicted at the drive's own interpolation, not the sweep's.
    freqresp::LoopTiming driveTiming = response.timing;
    if (response.changedInterpolFrom) driveTiming.interpolPoints = InterpolPoints(*response.changedInterpolFrom);
    p.loop = {p.fit.model, measuredPlant, response.supplyVolts, driveTiming};
    p.best = freqresp::suggestGains(p.loop, limits).best;
    p.untrusted = freqresp::applyProblem(p.fit, response.settings.pointsPerDecade);

    const std::vector<double> gridHz = freqresp::logSpacedHz(ForecastGridBelowSweep * response.settings.fromHz,
                                                             0.999 * driveTiming.nyquistHz(), ForecastGridPoints);
    p.measured = forecast(p.loop, p.measuredGains, gridHz);
    if (p.best) {
        p.suggested = forecast(p.loop, p.best->gains, gridHz);
        if (p.best->withIntegral) p.suggestedWithIntegral = forecast(p.loop, *p.best->withIntegral, gridHz);
    }
    std::vector<GainForecast*> forecasts{&p.measured};
    if (p.suggested) forecasts.push_back(&*p.suggested);
    if (p.suggestedWithIntegral) forecasts.push_back(&*p.suggestedWithIntegral);
    predictSteps(p.loop, forecasts);
    return p;
}

} // namespace zephan
