#include "RecordingPolicy.h"

#include <algorithm>
#include <cmath>

namespace zephan {

int errorReadsBeforeFeeding(const FeedSituation& situation, const LinkFrameCosts& costs)
{
    if (!(costs.registerReadMs > 0))
        return 0;
    const double covered = std::max(0, situation.movesInBuffer - 1) * situation.effectiveLoopMs;
    const double firstFeed = costs.statusReadMs + costs.registerReadMs + costs.statusReadMs;
    const double beforeDry = covered - firstFeed - RecordingMarginMs;
    const double budget = std::min(situation.msUntilNextFeed, beforeDry);
    return budget > 0 ? static_cast<int>(std::floor(budget / costs.registerReadMs)) : 0;
}

} // namespace zephan
