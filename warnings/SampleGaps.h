#pragma once
// Reads that came late: an interval between two reads longer than three
// times the nominal period (the machine held the reading thread up). A run's
// figures across such a gap are guesses, and a plot must not join it.
#include "warnings/RunWarnings.h"

#include <span>
#include <vector>

namespace zephan {

inline constexpr double GapFactor = 3.0;

struct SampleGap {
    double fromMs; // the read before it
    double toMs;   // the read after it
};

// The median interval between the reads: the period they came at.
double nominalPeriodMs(std::span<const double> timesMs);
// The intervals longer than GapFactor x `nominalMs`.
std::vector<SampleGap> samplingGaps(std::span<const double> timesMs, double nominalMs);
// One warning for them all: when the first came, their count, the largest
// and their total; none without gaps.
RunWarnings gapWarnings(const std::vector<SampleGap>& gaps, double nominalMs);

} // namespace zephan
