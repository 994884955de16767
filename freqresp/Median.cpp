/*
 * Selects the middle value by partial ordering, done on a by-value copy so the caller's sequence
 * keeps its order.
 */
#include "freqresp/Median.h"

#include <algorithm>
#include <limits>

namespace zephan::freqresp {

double medianOf(std::vector<double> values)
{
    if (values.empty()) return std::numeric_limits<double>::quiet_NaN();
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace zephan::freqresp
