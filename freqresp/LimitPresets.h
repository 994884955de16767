#pragma once
// Named sets of the limits a suggestion keeps: stiff (phase margin 45
// degrees, gain margin 8 dB, peak |S| 6 dB), medium (55, 10, 4.5: the
// default), soft (60, 15, 3.5), and custom (medium's, for the person to
// change).
#include "freqresp/GainAssessment.h"

#include <array>
#include <optional>
#include <string>

namespace zephan::freqresp {

enum class LimitPreset { Stiff, Medium, Soft, Custom };

inline constexpr std::array<LimitPreset, 4> LimitPresets{LimitPreset::Stiff, LimitPreset::Medium, LimitPreset::Soft,
                                                         LimitPreset::Custom};

SuggestionLimits presetLimits(LimitPreset preset);
// "stiff", "medium", "soft", "custom".
const char* presetName(LimitPreset preset);
std::optional<LimitPreset> presetNamed(const std::string& name);

} // namespace zephan::freqresp
