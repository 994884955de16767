/*
 * Formats a header and one line per point, in the order the sweep holds them. T and L are not
 * stored with the point but worked out from its S through LoopPoint.
 */
#include "freqresp/SweepCsv.h"

#include <cstdio>

namespace zephan::freqresp {

std::string sweepCsv(const SweepResult& sweep)
{
    std::string csv = "hz,s_re,s_im,s_db,s_deg,t_db,t_deg,l_db,l_deg,relative_error,coherence,amplitude_steps,"
                      "at_travel_limit,around_peak,attempts,peak_current_counts,current_held,over_current,warning\n";
    for (const SweepPoint& p : sweep.points) {
        const LoopPoint loop{p.plan.hz, p.estimate.sensitivity};
        char line[512];
        // The arguments must keep the header's column order and match the format one for one. The
        // bool marks are promoted to int, hence %d, and the format's closing comma leaves the
        // warning as the last column, present even when empty.
        std::snprintf(
            line, sizeof line, "%.6g,%.9g,%.9g,%.4f,%.3f,%.4f,%.3f,%.4f,%.3f,%.5g,%.5f,%.3f,%d,%d,%d,%d,%d,%d,",
            p.plan.hz, p.estimate.sensitivity.real(), p.estimate.sensitivity.imag(),
            decibels(std::abs(loop.sensitivity)), degrees(loop.sensitivity), decibels(std::abs(loop.complementary())),
            degrees(loop.complementary()), decibels(std::abs(loop.openLoop())), degrees(loop.openLoop()),
            p.estimate.relativeError, p.estimate.coherence, p.amplitudeSteps, p.atTravelLimit, p.aroundPeak, p.attempts,
            p.peakCurrentCounts, p.currentHeld, p.overCurrent);
        csv += line;
        // The warning's words in quotes, as they hold commas; empty when sound.
        if (!p.warning.empty()) csv += "\"" + p.warning + "\"";
        csv += "\n";
    }
    return csv;
}

} // namespace zephan::freqresp
