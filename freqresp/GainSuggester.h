#pragma once
// The gain search: for each Kd index 0 to 15, the integer Kp and Kd that
// give the highest crossover while meeting the limits; then the largest
// Ki that still meets them, offered on its own. Nothing is written to a
// drive here.
#include "freqresp/GainAssessment.h"

#include <array>
#include <optional>

namespace zephan::freqresp {

struct GainSuggestion {
    DriveGains gains; // Ki 0
    GainAssessment assessment;
    std::optional<DriveGains> withIntegral; // the same with the largest Ki that keeps the limits
    std::optional<GainAssessment> integralAssessment;
    double crossoverHz() const { return assessment.model.crossoverHz.value_or(0.0); }
};

struct GainSuggestions {
    std::array<std::optional<GainSuggestion>, 16> perKdIndex;
    std::optional<GainSuggestion> best; // the highest crossover of them
};

// Throws std::invalid_argument when the limits make no sense.
GainSuggestions suggestGains(const LoopUnderDesign& loop, const SuggestionLimits& limits);

} // namespace zephan::freqresp
