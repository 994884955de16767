#pragma once
// The median of a few values (the upper one of an even count): the usual
// duration of a call or a point, against which a held-up one stands out.
#include <vector>

namespace zephan::freqresp {

// NaN for no values.
double medianOf(std::vector<double> values);

} // namespace zephan::freqresp
