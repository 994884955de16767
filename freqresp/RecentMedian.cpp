/*
 * Keeps the latest 31 values in a ring that overwrites its oldest, and takes the median over the
 * filled part.
 */
#include "freqresp/RecentMedian.h"

#include "freqresp/Median.h"

#include <algorithm>

namespace zephan::freqresp {

void RecentMedian::add(double value)
{
    values_[next_] = value;
    next_ = (next_ + 1) % Kept;
    count_ = std::min(count_ + 1, Kept);
}

double RecentMedian::median() const { return medianOf({values_.begin(), values_.begin() + std::ptrdiff_t(count_)}); }

} // namespace zephan::freqresp
