/*
 * Multiplies the control law by the measured plant at each measured frequency, so the loop shows
 * what the fitted model smooths over.
 */
#include "freqresp/LoopUnderDesign.h"

#include <algorithm>

namespace zephan::freqresp {

std::vector<LoopPoint> LoopUnderDesign::onMeasured(const DriveGains& gains) const
{
    const ControlLaw c = law(gains);
    std::vector<LoopPoint> points;
    points.reserve(measured.size());
    for (const MeasuredPlantPoint& p : measured) points.push_back(LoopPoint::fromOpenLoop(p.hz, c.at(p.hz) * p.plant));
    // Reading figures off the points requires ascending frequency.
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.hz < b.hz; });
    return points;
}

} // namespace zephan::freqresp
