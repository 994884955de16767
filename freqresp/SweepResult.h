#pragma once
// What a sweep leaves: each measured point with its plan, amplitude and
// estimate, how the run ended, and how the timing held.
#include "freqresp/LoopPoint.h"
#include "freqresp/PointEstimator.h"
#include "freqresp/SweepPlan.h"
#include "warnings/RunWarnings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zephan::freqresp {

struct SweepPoint {
    PlannedPoint plan;
    double amplitudeSteps = 0.0;
    bool atTravelLimit = false; // the error stayed below the target there
    bool aroundPeak = false;    // added around the largest |S|
    int attempts = 1;           // more than one: repeated after a slip or a failed fit
                                // (a longer window for T's sake is not a try: plan.measureCycles tells it)
    PointEstimate estimate;
    // The amplitude was lowered to keep the current down: under the ceiling,
    // or, before any point is measured, to the first point's acceleration.
    bool currentHeld = false;
    int32_t peakCurrentCounts = -1; // over the measuring window; -1: not read
    bool overCurrent = false;       // the peak passed the ceiling on every try: the loop may not have been linear
    // Why the point is unsure beyond its error bar (it jumped against its
    // neighbours on both of its measures); empty when it is not.
    std::string warning = {};
    bool operator==(const SweepPoint&) const = default;
};

enum class SweepOutcome { Completed, Stopped, Failed };

struct SweepProgress {
    int pointsDone = 0;
    int pointsPlanned = 0;
    double lastHz = 0.0;
    double elapsedMs = 0.0;
    double estimatedTotalMs = 0.0;
};

struct SweepResult {
    SweepOutcome outcome = SweepOutcome::Failed;
    std::string message;            // why it stopped or failed; empty when completed
    std::vector<SweepPoint> points; // by frequency
    int statusEdges = 0;            // syncs of the take clock
    int takeSlips = 0;              // edges off the line: the buffer ran dry
    int readsTaken = 0;
    double streamingMs = 0.0;
    // What went wrong with the drive while it streamed (ms from the sweep's
    // start): the points it touched were measured again, yet a loop
    // designed on such a sweep is not to be trusted.
    RunWarnings warnings;

    std::vector<LoopPoint> loopPoints() const;
    std::vector<PointEstimate> estimates() const;
    bool operator==(const SweepResult&) const = default;
};

} // namespace zephan::freqresp
