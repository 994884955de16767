/*
 * Puts into words why a run did not complete, or why a completed one gets no gain suggestion.
 */
#include "freqrun/FrequencyResponse.h"

namespace zephan {

std::string FrequencyResponse::whyNotCompleted() const
{
    // Both reasons are kept, the sweep's first.
    if (!failure.empty()) return sweep.message.empty() ? failure : sweep.message + "; " + failure;
    if (sweep.outcome != freqresp::SweepOutcome::Completed) return sweep.message;
    return {};
}

std::string FrequencyResponse::whyNoSuggestion() const
{
    std::string seen;
    // Only warnings of an untrusted kind count; empty text means that none was seen.
    for (const RunWarning& w : sweep.warnings.all())
        if (untrustedKind(w.kind)) seen += (seen.empty() ? "" : "; ") + warningText(w);
    if (seen.empty()) return {};
    return "the drive faulted during the sweep (" + seen +
           "); the points it touched were measured again, yet gains are designed only on a sweep without a fault: "
           "measure again";
}

} // namespace zephan
