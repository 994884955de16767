#pragma once
// From a completed sweep to the gains the search proposes: the plant fitted
// behind the measured loop, the loop under design at the drive's own
// interpolation, the suggestion and why it may not be trusted, and what the
// gains of the sweep and the suggested ones are predicted to do. The window
// and zephanctl take it alike; nothing here writes to a drive.
#include "freqresp/GainSuggester.h"
#include "freqresp/LoopPrediction.h"
#include "freqrun/FrequencyResponse.h"

#include <optional>
#include <string>
#include <vector>

namespace zephan {

// The phase margins a person may ask the search for.
inline constexpr double LowestPhaseMarginDeg = 30.0;
inline constexpr double HighestPhaseMarginDeg = 80.0;

// What one set of gains is predicted to do.
struct GainForecast {
    freqresp::DriveGains gains;
    std::vector<freqresp::LoopPoint> model;      // on a dense log grid up to the servo loop's Nyquist frequency
    std::vector<freqresp::LoopPoint> onMeasured; // C x P at the measured points
    freqresp::LoopFigures modelFigures;
    freqresp::LoopFigures measuredFigures; // of onMeasured
    freqresp::StepResponse step;           // on the model, at the drive's own interpolation
};

// What casts doubt on a suggestion: `kind` is "misfit" (the model misses
// the measured plant), "extrapolated_gain_margin" or
// "extrapolated_crossover" (that figure lies beyond the points the data
// vouch for and rests on the model).
struct ProposalWarning {
    std::string kind;
    std::string text;
};

struct GainProposal {
    int32_t axis = 0;
    freqresp::DriveGains measuredGains; // the gains of the sweep
    freqresp::SuggestionLimits limits;
    freqresp::PlantFit fit;
    freqresp::LoopUnderDesign loop;
    std::optional<freqresp::GainSuggestion> best; // empty: no gains meet the limits
    // Why gains designed on this fit may not be written; empty when they may.
    std::string untrusted;
    std::vector<ProposalWarning> warnings;
    // Without a suggestion: the limit that bound and what the measured plant
    // shows, "no gains keep the limits: the phase margin binds (...)".
    std::string refusal;
    // True when nothing warns: every figure rests on measured points the
    // model holds.
    bool trusted() const { return warnings.empty(); }

    // On one grid and one step length, so they compare.
    GainForecast measured;
    std::optional<GainForecast> suggested;
    std::optional<GainForecast> suggestedWithIntegral;
};

// Throws std::invalid_argument when the sweep did not complete or saw the
// drive fault, holds too
// few points to fit a plant, or the limits make no sense.
GainProposal proposeGains(const FrequencyResponse& response, const freqresp::SuggestionLimits& limits);

} // namespace zephan
