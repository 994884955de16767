#include "warnings/ReadStretches.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace zephan {

namespace {

constexpr int32_t IdleValue = -1;
// Across a longer pause between two reads (the machine held the reading up)
// any signal may have moved that far: no jump is proven there.
constexpr double JumpWithinMs = 2.0;

int64_t moveBetween(int32_t from, int32_t to) { return std::abs(int64_t(from) - int64_t(to)); }

// A jump from `from` to `to` that no signal makes: larger than `limit`, and
// more than twice the signal's own move over the neighbouring pair of reads
// (`before`, where there is one): read sparsely, a fast signal passing
// through -1 moves that much from read to read anyway.
bool jumps(double fromMs, int32_t from, double toMs, int32_t to, int32_t limit, std::optional<int64_t> before)
{
    const int64_t move = moveBetween(from, to);
    return toMs - fromMs <= JumpWithinMs && move > limit && (!before || move > 2 * *before);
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
        // The signal's move over the pair of reads before the stretch and after it.
        const auto movedBefore = [&]() -> std::optional<int64_t> {
            if (first < 2 || timesMs[first - 1] - timesMs[first - 2] > JumpWithinMs) return std::nullopt;
            return moveBetween(values[first - 2], values[first - 1]);
        };
        const auto movedAfter = [&]() -> std::optional<int64_t> {
            if (end + 1 >= n || timesMs[end + 1] - timesMs[end] > JumpWithinMs) return std::nullopt;
            return moveBetween(values[end], values[end + 1]);
        };
        const bool enteredByJump = first > 0 && jumps(timesMs[first - 1], values[first - 1], timesMs[first], IdleValue,
                                                      rules.jumpCounts, movedBefore());
        const bool leftByJump =
            !toEnd && jumps(timesMs[end - 1], IdleValue, timesMs[end], values[end], rules.jumpCounts, movedAfter());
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
