#include "profiles/ProfilePhases.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zephan {

namespace {

void addPhase(std::vector<ProfilePhase>& phases, std::string name, double startMs, double endMs)
{
    if (endMs > startMs) phases.push_back({std::move(name), startMs, endMs});
}

} // namespace

std::vector<ProfilePhase> splitPhases(const ProfileRecord& record)
{
    std::vector<ProfilePhase> phases;
    const std::vector<double> starts = record.moveStartTimes();
    if (starts.empty()) return phases;
    const double movesEnd = starts.back() + record.effectiveLoopMs;
    const auto startOf = [&](size_t i) { return i < starts.size() ? starts[i] : movesEnd; };

    if (record.kind == ProfileKind::Sinusoidal) {
        const size_t period = 2 * static_cast<size_t>(std::max(1, std::abs(record.planned.ProfileCycles)));
        for (size_t first = 0, cycle = 1; first < starts.size(); first += period, ++cycle) {
            // The generator's phase is a running sum, which can fall just
            // short of a full turn and write one move more: that move ends
            // the cycle rather than make one of its own.
            const bool oneMoveLeft = first + period + 1 == starts.size();
            const size_t end = oneMoveLeft ? starts.size() : first + period;
            addPhase(phases, "cycle " + std::to_string(cycle), startOf(first), startOf(end));
            if (oneMoveLeft) break;
        }
    } else {
        const auto magnitude = [](const TimedValue& m) { return std::abs(static_cast<int64_t>(m.value)); };
        int64_t peak = 0;
        for (const TimedValue& m : record.moves) peak = std::max(peak, magnitude(m));
        size_t firstPeak = 0, lastPeak = 0;
        for (size_t i = 0; i < record.moves.size(); ++i) {
            if (magnitude(record.moves[i]) != peak) continue;
            if (magnitude(record.moves[firstPeak]) != peak) firstPeak = i;
            lastPeak = i;
        }
        addPhase(phases, "ramp up", startOf(0), startOf(firstPeak));
        addPhase(phases, "cruise", startOf(firstPeak), startOf(lastPeak + 1));
        addPhase(phases, "ramp down", startOf(lastPeak + 1), movesEnd);
    }
    addPhase(phases, "settle", movesEnd, record.endMs);
    return phases;
}

std::vector<PhaseStatistics> phaseStatistics(const ProfileRecord& record, const std::vector<ProfilePhase>& phases)
{
    std::vector<PhaseStatistics> all;
    for (const ProfilePhase& phase : phases) {
        PhaseStatistics s{phase};
        std::vector<TimedValue> in;
        // Only reads the drive answered truly: none where it was gone, garbled or restarting.
        for (const TimedValue& e : record.errors)
            if (e.ms >= phase.startMs && e.ms < phase.endMs && !record.warnings.readInvalidAt(e.ms)) in.push_back(e);
        s.samples = static_cast<int>(in.size());
        // The reads come in bursts between feeds: each sample stands for the
        // time from the midpoint with the one before to the midpoint with
        // the one after (the first and last reach the phase's edges), so the
        // RMS is over the phase's time, not over however many reads a burst held.
        double squares = 0;
        for (size_t i = 0; i < in.size(); ++i) {
            const double from = i == 0 ? phase.startMs : (in[i - 1].ms + in[i].ms) / 2;
            const double to = i + 1 == in.size() ? phase.endMs : (in[i].ms + in[i + 1].ms) / 2;
            squares += (to - from) * double(in[i].value) * in[i].value;
            if (i == 0 || std::abs(int64_t(in[i].value)) > std::abs(int64_t(s.largest))) {
                s.largest = in[i].value;
                s.largestAtMs = in[i].ms;
            }
        }
        s.rms = in.empty() ? 0.0 : std::sqrt(squares / (phase.endMs - phase.startMs));
        all.push_back(s);
    }
    return all;
}

} // namespace zephan
