#include "freqresp/RecentMedian.h"

#include <algorithm>
#include <limits>

namespace zephan::freqresp {

void RecentMedian::add(double value)
{
    values_[next_] = value;
    next_ = (next_ + 1) % Kept;
    count_ = std::min(count_ + 1, Kept);
}

double RecentMedian::median() const
{
    if (count_ == 0) return std::numeric_limits<double>::quiet_NaN();
    std::array<double, Kept> sorted = values_;
    const auto middle = sorted.begin() + std::ptrdiff_t(count_ / 2);
    std::nth_element(sorted.begin(), middle, sorted.begin() + std::ptrdiff_t(count_));
    return *middle;
}

} // namespace zephan::freqresp
