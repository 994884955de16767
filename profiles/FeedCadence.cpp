/*
 * Feeds at a quarter of the time a full move buffer lasts, held between 1 and 10 ms; zero,
 * negative and NaN loop times get the slowest period.
 */
#include "profiles/FeedCadence.h"

#include "drive/DriveRegisterMap.h"

#include <algorithm>

namespace zephan {

namespace {

constexpr double SlowestFeedMs = 10.0;
constexpr double FastestFeedMs = 1.0;
constexpr int FeedsPerBuffer = 4;

} // namespace

double feedPeriodMs(double effectiveLoopMs)
{
    if (!(effectiveLoopMs > 0)) return SlowestFeedMs;
    return std::clamp(effectiveLoopMs * MoveBufferEntries / FeedsPerBuffer, FastestFeedMs, SlowestFeedMs);
}

} // namespace zephan
