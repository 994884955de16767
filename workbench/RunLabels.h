#pragma once
// How the workbenches name what a run had in force, in their tables and
// legends alike.
#include "drive/TuningSnapshot.h"
#include "warnings/RunWarnings.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zephan {

// "Kp 100  Ki 0  Kd 100  Kdi 3", or "gains unknown".
std::string gainsLabel(const std::optional<TuningSnapshot>& tuning);
std::string gainsLabel(int32_t kp, int32_t ki, int32_t kd, int32_t kdIndex);

// The effective loop, "4 ms (1 ms x 4)", or "loop unknown".
std::string effectiveLoopLabel(const std::optional<TuningSnapshot>& tuning);
std::string effectiveLoopLabel(int32_t loopPeriodTicks, int32_t interpolPoints);

// "on at 1000", "off", or "unknown" (a record from before the setting was kept).
std::string tripLabel(const std::optional<TuningSnapshot>& tuning);

// A run's first cell in a runs table: "#3", "#3 baseline", and the mark of
// its warnings after it, "#3 !" or "#3 baseline !!" (warningsMark).
std::string runCell(int number, bool baseline, const RunWarnings& warnings);

// The runs tables' column of a run's warnings (warningsCell).
inline constexpr std::string_view WarningsTitle = "Warnings";

// Where the column titled `title` stands among `columns` (each with a
// `title`); their count when none is.
template <typename Columns>
size_t columnTitled(const Columns& columns, std::string_view title)
{
    const auto found = std::find_if(columns.begin(), columns.end(), [&](const auto& c) { return c.title == title; });
    return size_t(found - columns.begin());
}

// A signed whole number with its sign always shown: "+1000", "-20", "0".
std::string signedText(long long value);

} // namespace zephan
