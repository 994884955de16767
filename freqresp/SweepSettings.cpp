/*
 * Checks sweep settings against the loop time in a single else-if chain, so the caller gets the
 * first problem found as text, or an empty string when none is.
 */
#include "freqresp/SweepSettings.h"

#include <cmath>
#include <sstream>

namespace zephan::freqresp {

std::string sweepSettingsProblem(const SweepSettings& s, double effectiveLoopMs)
{
    // The loop time is tested first because the half-rate limit below divides by it. The negated
    // comparisons also refuse NaN, which a plain less-than test would let through.
    std::ostringstream why;
    if (!(effectiveLoopMs >= ShortestSweepLoopMs)) {
        why << "the effective loop of " << effectiveLoopMs << " ms leaves no time to read between moves; use "
            << ShortestSweepLoopMs << " ms or more";
    } else if (!(s.fromHz > 0) || !(s.toHz > s.fromHz)) {
        why << "the range must run from a positive frequency up to a higher one (got " << s.fromHz << " to " << s.toHz
            << " Hz)";
    } else if (s.toHz >= moveRateHalfHz(effectiveLoopMs)) {
        // The limit itself is refused: at 2 ms it is 250 Hz, so 250 fails and 249 passes. An
        // infinite top frequency ends here too.
        why << "the top frequency " << s.toHz << " Hz must stay below half the move rate, "
            << moveRateHalfHz(effectiveLoopMs) << " Hz at an effective loop of " << effectiveLoopMs << " ms";
    } else if (s.pointsPerDecade < 1 || s.pointsPerDecade > MaxPointsPerDecade) {
        why << "points per decade must be 1 to " << MaxPointsPerDecade << " (got " << s.pointsPerDecade << ")";
    } else if (s.refinementPoints < 0 || s.refinementPoints > 4) {
        why << "points around the peak must be 0 to 4 (got " << s.refinementPoints << ")";
    } else if (!(s.targetErrorCounts > 0)) {
        why << "the target error amplitude must be positive (got " << s.targetErrorCounts << ")";
    } else if (!(s.travelLimitSteps >= 1)) {
        why << "the travel limit must be at least one step (got " << s.travelLimitSteps << ")";
    }
    // Still empty if no branch wrote to it, which means the settings can run.
    return why.str();
}

} // namespace zephan::freqresp
