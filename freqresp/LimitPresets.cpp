/*
 * Turns a preset into its limits and its name, and a name back into a preset; the presets differ
 * only in the two margins and the |S| ceiling, and the other limits keep their defaults.
 */
#include "freqresp/LimitPresets.h"

namespace zephan::freqresp {

SuggestionLimits presetLimits(LimitPreset preset)
{
    SuggestionLimits l; // medium, and custom's start
    if (preset == LimitPreset::Stiff)
        l.minPhaseMarginDeg = 45.0, l.minGainMarginDb = 8.0, l.maxPeakSensitivityDb = 6.0;
    else if (preset == LimitPreset::Soft)
        l.minPhaseMarginDeg = 60.0, l.minGainMarginDb = 15.0, l.maxPeakSensitivityDb = 3.5;
    return l;
}

const char* presetName(LimitPreset preset)
{
    switch (preset) {
    case LimitPreset::Stiff:
        return "stiff";
    case LimitPreset::Medium:
        return "medium";
    case LimitPreset::Soft:
        return "soft";
    case LimitPreset::Custom:
        return "custom";
    }
    return "";
}

std::optional<LimitPreset> presetNamed(const std::string& name)
{
    // Compares with presetName itself, so the spelling lives in one place; the match is
    // case-sensitive.
    for (LimitPreset p : LimitPresets)
        if (name == presetName(p)) return p;
    return std::nullopt;
}

} // namespace zephan::freqresp
