/*
 * Measures how far apart a run's reads came and puts the late ones into words. The median interval
 * gives the period, each interval is held against GapFactor times that period, and the gaps found
 * are folded into one warning. The times must be ascending, or the intervals mean nothing.
 */
#include "warnings/SampleGaps.h"

#include <algorithm>
#include <cstdio>

namespace zephan {

double nominalPeriodMs(std::span<const double> timesMs)
{
    // With no interval to measure, the 0 makes samplingGaps report no gaps.
    if (timesMs.size() < 2) return 0.0;
    std::vector<double> intervals;
    intervals.reserve(timesMs.size() - 1);
    for (size_t i = 1; i < timesMs.size(); ++i) intervals.push_back(timesMs[i] - timesMs[i - 1]);
    // With an even count this is the upper of the two middle ones: 1, 1, 2, 9 gives 2.
    const auto middle = intervals.begin() + std::ptrdiff_t(intervals.size() / 2);
    std::nth_element(intervals.begin(), middle, intervals.end());
    return *middle;
}

std::vector<SampleGap> samplingGaps(std::span<const double> timesMs, double nominalMs)
{
    std::vector<SampleGap> gaps;
    // Put as a negation so that a NaN period is turned away too.
    if (!(nominalMs > 0)) return gaps;
    for (size_t i = 1; i < timesMs.size(); ++i)
        if (timesMs[i] - timesMs[i - 1] > GapFactor * nominalMs) gaps.push_back({timesMs[i - 1], timesMs[i]});
    return gaps;
}

RunWarnings gapWarnings(const std::vector<SampleGap>& gaps, double nominalMs)
{
    RunWarnings warnings;
    if (gaps.empty()) return warnings;
    double largest = 0, total = 0;
    for (const SampleGap& g : gaps) {
        largest = std::max(largest, g.toMs - g.fromMs);
        total += g.toMs - g.fromMs;
    }
    char detail[160];
    std::snprintf(detail, sizeof detail, "%zu over %.2f ms (3 x %.3f ms), the largest %.2f ms, %.2f ms in all",
                  gaps.size(), GapFactor * nominalMs, nominalMs, largest, total);
    warnings.add(WarningKind::SamplingGaps, gaps.front().fromMs, detail, gaps.back().toMs);
    return warnings;
}

} // namespace zephan
