/*
 * Estimates a sweep before it runs: the session's loop fields are turned back into a register
 * value, the loop is chosen from it, and that loop's time feeds the settings check and the
 * duration. When the register cannot be rebuilt, the wanted loop or the shortest one stands in and
 * loopKnown stays false.
 */
#include "freqrun/SweepLoopPlan.h"

#include "drive/DriveRegisterMap.h"
#include "freqresp/SweepPlan.h"

#include <bit>

namespace zephan {

namespace {

// Register 21's loop fields as the session's record holds them; empty while
// they are not known.
std::optional<int32_t> modeRegisterOf(const TuningContext& drive)
{
    const int32_t points = drive.InterpolPoints;
    // Zero and negative counts are refused before the cast to unsigned. For a power of two the
    // trailing zeros are the code: 8 points give 3.
    if (points < 1 || !std::has_single_bit(uint32_t(points))) return std::nullopt;
    const int32_t interpol = std::countr_zero(uint32_t(points));
    for (int32_t code = 0; code <= 7; ++code)
        if (LoopPeriodTicks(code) == drive.LoopPeriodTicks && interpol <= InterpolCodeMask)
            return withInterpolCode(withLoopCode(0, code), interpol);
    return std::nullopt;
}

} // namespace

SweepPreview previewSweep(const freqresp::SweepSettings& settings, std::optional<double> wantedMs,
                          const TuningContext& drive)
{
    SweepPreview preview;
    if (const auto mode = modeRegisterOf(drive)) {
        const freqresp::SweepLoop loop = freqresp::sweepLoopFor(*mode, wantedMs);
        preview.loopKnown = true;
        preview.loopMs = loop.effectiveLoopMs;
        preview.problem = loop.problem;
    } else {
        // Checked again against the drive's own loop when the sweep starts.
        preview.loopMs = wantedMs.value_or(freqresp::ShortestSweepLoopMs);
    }
    // A problem with the loop goes first; with any problem, points and estimatedMs stay 0.
    if (preview.problem.empty()) preview.problem = freqresp::sweepSettingsProblem(settings, preview.loopMs);
    if (preview.problem.empty()) {
        preview.points = int(freqresp::gridHz(settings).size()) + settings.refinementPoints;
        preview.estimatedMs = freqresp::estimatedSweepMs(settings, preview.loopMs);
    }
    return preview;
}

} // namespace zephan
