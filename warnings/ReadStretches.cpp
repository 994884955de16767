#include "warnings/ReadStretches.h"

#include <cstdio>
#include <cstdlib>

namespace zephan {

namespace {

constexpr int32_t IdleValue = -1;

bool jumps(int32_t from, int32_t to, int32_t limit) { return std::abs(int64_t(from) - int64_t(to)) > limit; }

} // namespace

RunWarnings idleReadWarnings(std::span<const double> timesMs, std::span<const int32_t> values, bool goneAtEnd,
                             const StretchRules& rules)
{
    RunWarnings warnings;
    const size_t n = std::min(timesMs.size(), values.size());
    for (size_t first = 0; first < n;) {
        if (values[first] != IdleValue) {
            ++first;
            continue;
        }
        size_t end = first;
        while (end < n && values[end] == IdleValue) ++end;
        const bool toEnd = end == n;
        const bool enteredByJump = first > 0 && jumps(values[first - 1], IdleValue, rules.jumpCounts);
        const bool leftByJump = !toEnd && jumps(values[end], IdleValue, rules.jumpCounts);
        const double lastedMs = (toEnd ? timesMs[end - 1] : timesMs[end]) - timesMs[first];
        const bool longEnough = int(end - first) >= rules.minReads || lastedMs >= rules.minMs;
        const bool noSignal = longEnough && (enteredByJump || leftByJump || (toEnd && goneAtEnd));
        if (noSignal) {
            const bool restarted = !toEnd && lastedMs <= rules.restartMaxMs;
            char lasted[48];
            std::snprintf(lasted, sizeof lasted, " for %.1f ms", lastedMs);
            const std::string detail = std::to_string(end - first) + " reads of -1" + lasted +
                                       (restarted ? ", then it answered again"
                                        : toEnd   ? ", to the end"
                                                  : "");
            warnings.add(restarted ? WarningKind::DriveReset : WarningKind::DriveLost, timesMs[first], detail,
                         timesMs[end - 1]);
        }
        first = end;
    }
    return warnings;
}

} // namespace zephan
