#pragma once
// A point whose estimate jumps against its neighbours: its S off the curve
// through its nearest points (in log frequency, on ln S, so the magnitude's
// ratio and the phase alike) by more than its error bar and theirs allow,
// with room for the curve's own bend: two curves through the neighbours,
// each leaning to one side, part where it bends. A sparse sweep cannot tell
// a narrow bend of the loop from a point gone wrong, so the sweep measures
// such a point again and marks it when its two measures disagree.
#include "freqresp/SweepResult.h"

#include <optional>
#include <string>
#include <vector>

namespace zephan::freqresp {

// Whether point `i` of `byHz` (sorted by frequency) jumps against its
// neighbours; a sweep of fewer than four points has none.
bool jumpsAgainstNeighbours(const std::vector<SweepPoint>& byHz, size_t i);

// Two measures of one point that differ beyond their error bars, in words
// ("they differ by 34.0 deg and 1.2 dB, beyond their error bars of 1.5 and
// 2.0 %"); nothing when they agree.
std::optional<std::string> measuresDiffer(const PointEstimate& first, const PointEstimate& second);

} // namespace zephan::freqresp
