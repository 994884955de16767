#include "freqrun/FrequencyResponse.h"

namespace zephan {

std::string FrequencyResponse::whyNotCompleted() const
{
    if (!failure.empty()) return sweep.message.empty() ? failure : sweep.message + "; " + failure;
    if (sweep.outcome != freqresp::SweepOutcome::Completed) return sweep.message;
    return {};
}

} // namespace zephan
