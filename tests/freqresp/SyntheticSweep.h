#pragma once
// A sweep played through the known loop with the reads a link would make:
// frames of 24 bits at the link's pace with a few microseconds of the call
// on either side, the answer loaded once the command byte is in, gaps where
// moves are fed, some reads held up three times as long (their value
// latched anywhere within them), and the drive's servo loops at a phase the
// reader does not know. The takes are given as the sweep times them, by the
// middles of status frames: half a command byte after the drive's own.
#include "KnownLoop.h"
#include "freqresp/CommandedPosition.h"
#include "freqresp/PointEstimator.h"
#include "freqresp/SineExcitation.h"
#include "freqresp/SweepPlan.h"
#include "spilink/HalfBitTimer.h"

#include <cmath>
#include <random>
#include <vector>

namespace zephan::freqresp::testing {

struct SyntheticWindow {
    double hz, fromMs, toMs;
    int slowReads = 0; // held-up reads with their middle in the window
};

struct SyntheticSweep {
    std::vector<ErrorRead> reads;
    std::vector<TakenMove> moves;
    std::vector<SyntheticWindow> windows;
};

inline SyntheticSweep playSweep(const KnownLoop& loop, const std::vector<double>& hz, double slowShare, unsigned seed)
{
    SyntheticSweep out;
    const double servoMs = loop.servoS * 1e3;
    const double firstTakeMs = 0.37; // the drive's loop phase
    const double bitMs = 2e3 * kelvaspi::HalfBitSeconds;
    SineExcitation excitation(loop.effectiveLoopS());
    for (double f : hz) {
        const PlannedPoint p = PlannedPoint::at(f);
        const double amplitude = std::min(2000.0, 100.0 / std::abs(loop.sensitivity(f)));
        excitation.append({f, amplitude, p.settleCycles + p.measureCycles});
        const double startMs = firstTakeMs + excitation.pointStartS(out.windows.size()) * 1e3;
        out.windows.push_back({f, startMs + p.settleMs(), startMs + p.durationMs()});
    }
    const double endMs = out.windows.back().toMs + 10.0;

    KnownLoopSim sim(loop);
    int64_t loopIndex = 0;
    auto runUntil = [&](double ms) {
        while (firstTakeMs + double(loopIndex) * servoMs <= ms) {
            if (loopIndex % loop.points == 0 && !excitation.needsPoint()) {
                const int64_t move = excitation.nextMove();
                out.moves.push_back({firstTakeMs + double(loopIndex) * servoMs + 0.5 * CommandBits * bitMs, move});
                sim.take(move);
            }
            sim.runLoop();
            ++loopIndex;
        }
    };
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double t = 0.0, nextFeedMs = 10.0;
    while (t < endMs) {
        if (t >= nextFeedMs) { // a feed: a few moves written, no reads
            t += 2.0 + unit(random) * 2.0;
            nextFeedMs += 10.0;
            continue;
        }
        const bool slow = unit(random) < slowShare;
        const double lead = 0.005 + 0.015 * unit(random), trail = 0.005 + 0.015 * unit(random);
        const double frame = lead + (CommandBits + 16) * bitMs + trail;
        const double duration = slow ? 3.0 * frame : frame;
        const double latch = slow ? t + unit(random) * duration : t + lead + CommandBits * bitMs;
        runUntil(latch);
        const ErrorRead read{t, t + duration, int32_t(std::lround(sim.error()))};
        out.reads.push_back(read);
        if (slow)
            for (auto& w : out.windows)
                if (read.midMs() >= w.fromMs && read.midMs() < w.toMs) ++w.slowReads;
        t += duration;
    }
    return out;
}

} // namespace zephan::freqresp::testing
