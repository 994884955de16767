/*
 * Works out how many error reads fit between two feeds.
 */
#include "profiles/RecordingPolicy.h"

#include "drive/DriveRegisterMap.h"

#include <algorithm>
#include <cmath>

namespace zephan {

double reserveMs(double effectiveLoopMs)
{
    return std::max(RecordingMarginMs, ReservedShareOfBuffer * MoveBufferEntries * effectiveLoopMs);
}

bool linkHasRoomToRecord(double effectiveLoopMs, const LinkFrameCosts& costs)
{
    // A cost of 0 must give false here, since errorReadsBeforeFeeding() divides by it.
    return costs.registerReadMs > 0 &&
           costs.registerReadMs + costs.statusReadMs <= MaxFeedingShareOfLink * effectiveLoopMs;
}

int errorReadsBeforeFeeding(const FeedSituation& situation, const LinkFrameCosts& costs)
{
    if (!linkHasRoomToRecord(situation.effectiveLoopMs, costs)) return 0;
    // With a 1 ms loop, 10 moves, reads of 0.25 ms, status of 0.125 ms and, say, 4 ms reserve: 9 -
    // 0.5 - 4 leaves 4.5 ms; a feed due in 3 ms allows 12 reads.
    const double covered = std::max(0, situation.movesInBuffer - 1) * situation.effectiveLoopMs;
    const double firstFeed = costs.statusReadMs + costs.registerReadMs + costs.statusReadMs;
    const double beforeDry = covered - firstFeed - reserveMs(situation.effectiveLoopMs);
    const double budget = std::min(situation.msUntilNextFeed, beforeDry);
    return budget > 0 ? static_cast<int>(std::floor(budget / costs.registerReadMs)) : 0;
}

} // namespace zephan
