/*
 * Builds the short texts that name a run's gains, loop, trip setting and number. The overloads
 * taking a snapshot deal with a missing one and pass its values to those taking plain numbers, so
 * both word a setting alike.
 */
#include "workbench/RunLabels.h"

#include "drive/DriveRegisterMap.h"

#include <cstdio>

namespace zephan {

namespace {

std::string msText(double ms)
{
    char text[32];
    // %g drops trailing zeros: 4.0 shows as "4 ms", 0.5 as "0.5 ms".
    std::snprintf(text, sizeof text, "%g ms", ms);
    return text;
}

} // namespace

std::string gainsLabel(const std::optional<TuningSnapshot>& tuning)
{
    return tuning ? gainsLabel(tuning->kp, tuning->ki, tuning->kd, tuning->kdIndex) : "gains unknown";
}

std::string gainsLabel(int32_t kp, int32_t ki, int32_t kd, int32_t kdIndex)
{
    return "Kp " + std::to_string(kp) + "  Ki " + std::to_string(ki) + "  Kd " + std::to_string(kd) + "  Kdi " +
           std::to_string(kdIndex);
}

std::string effectiveLoopLabel(const std::optional<TuningSnapshot>& tuning)
{
    return tuning ? effectiveLoopLabel(tuning->loopPeriodTicks, tuning->interpolPoints) : "loop unknown";
}

std::string effectiveLoopLabel(int32_t loopPeriodTicks, int32_t interpolPoints)
{
    if (loopPeriodTicks <= 0 || interpolPoints <= 0) return "loop unknown";
    // The same formula with one interpolation point gives the first factor in the brackets.
    return msText(EffectiveLoopMs(loopPeriodTicks, interpolPoints)) + " (" +
           msText(EffectiveLoopMs(loopPeriodTicks, 1)) + " x " + std::to_string(interpolPoints) + ")";
}

std::string tripLabel(const std::optional<TuningSnapshot>& tuning)
{
    // Unknown covers both a run without a snapshot and a snapshot that holds no trip setting.
    if (!tuning || !tuning->trip) return "unknown";
    return tuning->trip->enabled ? "on at " + std::to_string(tuning->trip->threshold) : "off";
}

// A negative number brings its own sign and zero gets none.
std::string signedText(long long value) { return (value > 0 ? "+" : "") + std::to_string(value); }

std::string runCell(int number, bool baseline, const RunWarnings& warnings)
{
    const std::string mark = warningsMark(warnings);
    return "#" + std::to_string(number) + (baseline ? " baseline" : "") + (mark.empty() ? "" : " " + mark);
}

} // namespace zephan
