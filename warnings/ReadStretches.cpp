#include "warnings/ReadStretches.h"

#include <cstdio>
#include <cstdlib>

namespace zephan {

namespace {

constexpr int32_t IdleValue = -1;
// Across a longer pause between two reads (the machine held the reading up)
// any signal may have moved that far: no jump is proven there.
constexpr double JumpWithinMs = 2.0;

bool jumps(double fromMs, int32_t from, double toMs, int32_t to, int32_t limit)
{
    return toMs - fromMs <= JumpWithinMs && std::abs(int64_t(from) - int64_t(to)) > limit;
}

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
        const bool enteredByJump =
            first > 0 && jumps(timesMs[first - 1], values[first - 1], timesMs[first], IdleValue, rules.jumpCounts);
        const bool leftByJump =
            !toEnd && jumps(timesMs[end - 1], IdleValue, timesMs[end], values[end], rules.jumpCounts);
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
