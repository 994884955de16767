#pragma once
// The sweep's feed/measure loop. It feeds the stepped sine one move per
// effective loop, keeping the drive's buffer topped up, and reads the
// following error in the time between feeds, each read with its start and
// end on the clock. Every few feeds that leave the buffer full it reads the
// status until the room bit returns: that edge is the take of a known move
// and keeps the take clock, by which the commanded position is rebuilt.
// Each point is estimated once its window has played out; the next point's
// amplitude follows from the points measured so far; when the grid is done,
// points are added around the largest |S|. A slip of the takes (the buffer
// ran dry) or a failed fit repeats the point, a point whose error bar in T is
// too wide is measured once more over a longer window; the peak current is cleared
// as a point's measuring window starts and read as it ends, a point over the
// ceiling is marked and the next ones are held under it. The drive is watched
// as it streams (SweepWatch): a point whose window saw it garble or go silent
// is measured once more, and the faults go into the result; a trip, a drive
// that stops answering or a loop that changed fails the run. Once every point
// is in, a point that jumps against its neighbours beyond its error bar is
// measured again, and marked when it still does. After a failure the moves
// already in the buffer still run, and bringing the axis to rest is the
// caller's. Runs on the caller's thread.
#include "freqresp/ControlLaw.h"
#include "freqresp/SweepDrive.h"
#include "freqresp/SweepResult.h"
#include "freqresp/SweepSettings.h"

#include <atomic>
#include <functional>
#include <optional>

namespace zephan::freqresp {

struct SweepSetup {
    SweepSettings settings;
    LoopTiming timing;
    int countsPerStep = 1; // the drive's step multiplier
    // The peak current a point may draw, in the register's counts; empty:
    // the drive has no current scale, nothing is held down.
    std::optional<double> peakCurrentCeilingCounts;
};

class SweepRunner {
public:
    using Clock = std::function<double()>; // monotonic milliseconds
    using Progress = std::function<void(const SweepProgress&)>;

    SweepRunner(SweepDrive& drive, Clock clock, const SweepSetup& setup);

    // Runs the whole sweep; `stop`, looked at before every move, ends the
    // sine at its next zero crossing (or, where that lies more than 0.2 s
    // away, slows the axis to rest where it is) and the run as stopped,
    // within half a second whatever the drive does.
    SweepResult run(const Progress& progress, const std::atomic<bool>& stop);

private:
    SweepDrive& drive_;
    Clock clock_;
    SweepSetup setup_;
};

} // namespace zephan::freqresp
