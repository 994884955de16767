#pragma once
// How the workbenches name what a run had in force, in their tables and
// legends alike.
#include "drive/TuningSnapshot.h"

#include <optional>
#include <string>

namespace zephan {

// "Kp 100  Ki 0  Kd 100  Kdi 3", or "gains unknown".
std::string gainsLabel(const std::optional<TuningSnapshot>& tuning);

// The effective loop, "4 ms (1 ms x 4)", or "loop unknown".
std::string effectiveLoopLabel(const std::optional<TuningSnapshot>& tuning);

// "on at 1000", "off", or "unknown" (a record from before the setting was kept).
std::string tripLabel(const std::optional<TuningSnapshot>& tuning);

// A signed whole number with its sign always shown: "+1000", "-20", "0".
std::string signedText(long long value);

} // namespace zephan
