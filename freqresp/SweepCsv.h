#pragma once
// A sweep's points as CSV, one line a point by frequency: S, T and L in dB
// and degrees, S as a complex number, the error bar and coherence, the
// amplitude and the point's marks.
#include "freqresp/SweepResult.h"

#include <string>

namespace zephan::freqresp {

std::string sweepCsv(const SweepResult& sweep);

} // namespace zephan::freqresp
