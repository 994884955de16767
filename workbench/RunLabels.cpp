#include "workbench/RunLabels.h"

#include "drive/DriveRegisterMap.h"

#include <cstdio>

namespace zephan {

namespace {

std::string msText(double ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g ms", ms);
    return text;
}

} // namespace

std::string gainsLabel(const std::optional<TuningSnapshot>& tuning)
{
    if (!tuning) return "gains unknown";
    return "Kp " + std::to_string(tuning->kp) + "  Ki " + std::to_string(tuning->ki) + "  Kd " +
           std::to_string(tuning->kd) + "  Kdi " + std::to_string(tuning->kdIndex);
}

std::string effectiveLoopLabel(const std::optional<TuningSnapshot>& tuning)
{
    if (!tuning || tuning->loopPeriodTicks <= 0 || tuning->interpolPoints <= 0) return "loop unknown";
    return msText(EffectiveLoopMs(tuning->loopPeriodTicks, tuning->interpolPoints)) + " (" +
           msText(EffectiveLoopMs(tuning->loopPeriodTicks, 1)) + " x " + std::to_string(tuning->interpolPoints) + ")";
}

std::string tripLabel(const std::optional<TuningSnapshot>& tuning)
{
    if (!tuning || !tuning->trip) return "unknown";
    return tuning->trip->enabled ? "on at " + std::to_string(tuning->trip->threshold) : "off";
}

std::string signedText(long long value) { return (value > 0 ? "+" : "") + std::to_string(value); }

} // namespace zephan
