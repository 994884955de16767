/*
 * Builds a record from a capture's buffers and interpolates the error between its samples. errorAt
 * searches by halving, so timeMs must ascend and match error in length.
 */
#include "steptest/StepRecord.h"

#include <algorithm>

namespace zephan {

StepRecord makeStepRecord(std::span<const int16_t> samples, std::span<const int64_t> stamps, int count)
{
    StepRecord record;
    // Index 0 holds no sample, so buffers of 4 entries yield at most 3 samples, however large
    // count is.
    const int last = std::min({count, static_cast<int>(samples.size()) - 1, static_cast<int>(stamps.size()) - 1});
    record.error.assign(samples.begin() + 1, samples.begin() + 1 + std::max(last, 0));
    record.timeMs.reserve(record.error.size());
    // A stamp 2,500,000 past stamps[0] becomes 2.5 ms.
    for (int i = 1; i <= last; ++i) record.timeMs.push_back(double(stamps[i] - stamps[0]) / 1.0e6);
    return record;
}

std::optional<double> errorAt(const StepRecord& r, double timeMs)
{
    const auto after = std::lower_bound(r.timeMs.begin(), r.timeMs.end(), timeMs);
    if (r.timeMs.empty() || after == r.timeMs.end() || (after == r.timeMs.begin() && *after != timeMs))
        return std::nullopt;
    const size_t i = static_cast<size_t>(after - r.timeMs.begin());
    if (*after == timeMs) return r.error[i];
    // The neighbours lie strictly either side of timeMs, so the divisor is above zero. Errors 10
    // at 1 ms and 20 at 2 ms give 12.5 at 1.25 ms.
    const double f = (timeMs - r.timeMs[i - 1]) / (r.timeMs[i] - r.timeMs[i - 1]);
    return r.error[i - 1] + f * (r.error[i] - r.error[i - 1]);
}

} // namespace zephan
