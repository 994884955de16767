#pragma once
// How the workbenches name what a run had in force, in their tables and
// legends alike.
#include "drive/TuningSnapshot.h"

#include <cstdint>
#include <optional>
#include <string>

namespace zephan {

// "Kp 100  Ki 0  Kd 100  Kdi 3", or "gains unknown".
std::string gainsLabel(const std::optional<TuningSnapshot>& tuning);
std::string gainsLabel(int32_t kp, int32_t ki, int32_t kd, int32_t kdIndex);

// The effective loop, "4 ms (1 ms x 4)", or "loop unknown".
std::string effectiveLoopLabel(const std::optional<TuningSnapshot>& tuning);
std::string effectiveLoopLabel(int32_t loopPeriodTicks, int32_t interpolPoints);

// "on at 1000", "off", or "unknown" (a record from before the setting was kept).
std::string tripLabel(const std::optional<TuningSnapshot>& tuning);

// A signed whole number with its sign always shown: "+1000", "-20", "0".
std::string signedText(long long value);

} // namespace zephan
