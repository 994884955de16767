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

// Crossovers this close (a share of the higher) the measurement cannot tell
// apart: of such sets the more conservative is suggested.
inline constexpr double UndecidedCrossoverShare = 0.05;

struct GainSuggestions {
    std::array<std::optional<GainSuggestion>, 16> perKdIndex;
    // The highest crossover of them, or within UndecidedCrossoverShare of it
    // the one with the lowest |S| with its room.
    std::optional<GainSuggestion> best;
    // Without one: the limit that ruled out the most gains, and what the
    // measured plant shows that may be the cause (empty: nothing).
    Limit binding = Limit::None;
    std::string cause;
};

// Throws std::invalid_argument when the limits make no sense.
GainSuggestions suggestGains(const LoopUnderDesign& loop, const SuggestionLimits& limits);

} // namespace zephan::freqresp
