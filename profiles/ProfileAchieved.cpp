/*
 * Turns a recorded run into figures and into sentences built from them. The figures come from the
 * record's moves and the start times worked out for them, and the achieved text puts them behind
 * the stop text. The plan of a sine needs no record: it is worked out from the parameters and the
 * loop timing. Nothing here keeps state, so the functions can be called in any order.
 */
#include "profiles/ProfileAchieved.h"

#include "drive/DriveRegisterMap.h"
#include "profiles/ProfileRemaining.h"
#include "profiles/SinusoidalProfile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zephan {

namespace {

// The format must hold exactly one conversion, for a double; text beyond 63 characters is cut off.
std::string formatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

ProfileAchieved profileAchieved(const ProfileRecord& r)
{
    ProfileAchieved a;
    // Widened before subtracting, as two 32-bit positions can lie further apart than 32 bits hold.
    if (r.positionBefore && r.positionAfter) a.measuredSteps = int64_t(*r.positionAfter) - *r.positionBefore;
    const std::vector<double> starts = r.moveStartTimes();
    // A run without moves keeps its measured distance; the other figures stay 0.
    if (starts.empty()) return a;
    a.durationMs = r.movesEndMs() - starts.front();
    size_t peak = 0;
    for (size_t i = 0; i < r.moves.size(); ++i) {
        a.commandedSteps += r.moves[i].value;
        // Strictly greater, so of equal moves the first is the peak and a cruise does not lengthen
        // the time to it. Widened because the magnitude of the lowest 32-bit value does not fit in
        // 32 bits.
        if (std::abs(int64_t(r.moves[i].value)) > std::abs(int64_t(r.moves[peak].value))) peak = i;
    }
    if (!(r.effectiveLoopMs > 0)) return a; // no timing, no rates
    const double loopS = r.effectiveLoopMs / 1000.0;
    a.peakVelocity = r.moves[peak].value / loopS;
    // The peak move is reached at the end of the loops up to and with it.
    const double toPeakS = (starts[peak] - starts.front()) / 1000.0 + loopS;
    // With a peak of 20 steps first reached by the 40th back-to-back move at a 4 ms loop, the
    // velocity is 5000 steps/s and the time 0.156 + 0.004 s, giving 31250 steps/s^2. A peak in the
    // first move still divides by one loop, never by 0.
    a.acceleration = std::fabs(a.peakVelocity) / toPeakS;
    return a;
}

std::string kindName(ProfileKind kind)
{
    switch (kind) {
    case ProfileKind::Rectangular:
        return "rectangle";
    case ProfileKind::Trapezoidal:
        return "trapezoid";
    case ProfileKind::Sinusoidal:
        return "sine";
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::string stoppedText(const ProfileRecord& r)
{
    if (!r.stopped) return {};
    // A sine is counted in moves, since its steps cancel out over a period and would not show how
    // far it got.
    if (r.kind == ProfileKind::Sinusoidal) {
        const auto planned = movesToWrite(r.kind, r.planned);
        return "stopped after " + std::to_string(r.moves.size()) + " of " +
               (planned ? std::to_string(*planned) : std::string("endless")) + " moves";
    }
    int64_t written = 0;
    for (const TimedValue& m : r.moves) written += m.value;
    // Negative cycles count as 0 planned steps.
    const int64_t planned = int64_t(r.planned.StepsPerLoop) * std::max(0, r.planned.ProfileCycles);
    return "stopped after " + std::to_string(written) + " of " + std::to_string(planned) + " steps";
}

std::string achievedText(const ProfileRecord& r)
{
    const ProfileAchieved a = profileAchieved(r);
    std::string text = stoppedText(r);
    if (!text.empty()) text += "; ";
    // The measured distance is set only when both positions were read, so they can be dereferenced
    // here.
    text += a.measuredSteps ? "moved " + std::to_string(*a.measuredSteps) + " steps (position " +
                                  std::to_string(*r.positionBefore) + " to " + std::to_string(*r.positionAfter) + ")"
                            : "moved: not measured";
    text += " in " + formatted("%.3f s", a.durationMs / 1000.0) + "; peak " +
            formatted("%.0f steps/s", a.peakVelocity) + ", " + formatted("%.0f steps/s^2", a.acceleration);
    return text;
}

std::string sinePlanText(const ProfileState& s, int32_t loopPeriodTicks, int32_t interpolPoints)
{
    const std::optional<SineCourse> course = sineCourse(s);
    // Tested before the missing course, whose text speaks of negative cycles.
    if (s.ProfileCycles == 0) return "Sine: no period with 0 cycles, no move";
    if (!course) return "Sine: negative cycles run the phase backwards, until STOP";
    const double loopMs = EffectiveLoopMs(loopPeriodTicks, interpolPoints);
    // Gives loops as seconds in brackets, or nothing while the loop timing is unknown.
    const auto seconds = [&](double loops) {
        return loopMs > 0 ? " (" + formatted("%g s", loops * loopMs / 1000.0) + ")" : "";
    };
    std::string text =
        "Sine: period 2 x " + std::to_string(s.ProfileCycles) + " loops" + seconds(2.0 * s.ProfileCycles);
    // A stopped sine starts again where it stopped, and goes from there.
    const bool resumed = s.SinePhase > 0;
    if (resumed)
        text += ", resumes " + formatted("%.0f %%", 100.0 * s.SinePhase / SinePeriodEnd) +
                " into it: " + std::to_string(course->moves) + " loops left" + seconds(double(course->moves));
    text += ", peak excursion about " + formatted("%+.0f steps", course->peakExcursion) + ", net distance " +
            (resumed ? "about " + formatted("%+.0f steps", course->netSteps) : "0");
    return text;
}

} // namespace zephan
