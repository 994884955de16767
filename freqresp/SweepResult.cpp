/*
 * Copies each point's estimate, whole or cut down to frequency, S and error, in stored order; the
 * frequency is the estimate's, not the plan's.
 */
#include "freqresp/SweepResult.h"

namespace zephan::freqresp {

std::vector<LoopPoint> SweepResult::loopPoints() const
{
    std::vector<LoopPoint> out;
    for (const SweepPoint& p : points) out.push_back({p.estimate.hz, p.estimate.sensitivity, p.estimate.relativeError});
    return out;
}

std::vector<PointEstimate> SweepResult::estimates() const
{
    std::vector<PointEstimate> out;
    for (const SweepPoint& p : points) out.push_back(p.estimate);
    return out;
}

} // namespace zephan::freqresp
