#include "freqresp/SweepRunner.h"

#include "drive/DriveRegisterMap.h"
#include "freqresp/AmplitudeRule.h"
#include "freqresp/CommandedPosition.h"
#include "freqresp/CurrentCeiling.h"
#include "freqresp/PointJumps.h"
#include "freqresp/RecentMedian.h"
#include "freqresp/SineExcitation.h"
#include "freqresp/SweepPlan.h"
#include "freqresp/SweepWatch.h"
#include "freqresp/TakeClock.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iomanip>
#include <limits>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace zephan::freqresp {

namespace {

// Top the buffer up once half of it has been taken.
constexpr int RefillBelow = MoveBufferEntries / 2;
constexpr int MostAttempts = 3;
// Below this coherence the error does not follow the sine: the axis moves on
// its own (a limit cycle once the current saturates, a load). A sound point
// reads above 0.9 even at 100 Hz on a busy machine.
constexpr double LeastCoherence = 0.3;
// An edge is timed when the reads around it span at most this share of a
// move: well inside the half a move that tells a slip.
constexpr double SureEdgeLoops = 0.4;
// A stop ends the run within half a second: the sine ends at its zero
// crossing when that comes within this time, else the axis slows to rest
// over it; the buffered moves and the end's reads take the rest.
constexpr double StopWithinS = 0.2;
// A feed writes at most this many moves before the loop looks again at the
// stop, the points and the error: a drive whose buffer never fills (its
// moves go nowhere, as after a signal) is not fed for ever.
constexpr int MostMovesPerFeed = 2 * MoveBufferEntries;

struct Queued {
    double hz;
    bool aroundPeak;
    int attempt;
    int windowFactor = 1;    // the measuring window in shortest windows
    bool afterFault = false; // measured again after the drive faulted in its window
    bool jumped = false;     // measured again as it jumped against its neighbours
    Queued retried() const
    {
        Queued again = *this;
        ++again.attempt;
        return again;
    }
};

struct Played {
    Queued what;
    PlannedPoint plan;
    PointAmplitude amplitude;
    bool currentHeld = false;
    double startS = 0; // drive time from the first take
    bool done = false;
    bool slipped = false;
    bool currentCleared = false;
    int32_t peakCurrent = -1;
    double measureFromS() const { return startS + plan.settleMs() * 1e-3; }
    double endS() const { return startS + plan.durationMs() * 1e-3; }
};

std::string twoDecimals(double value)
{
    std::ostringstream s;
    s << std::fixed << std::setprecision(2) << value;
    return s.str();
}

class Sweep {
public:
    Sweep(SweepDrive& drive, const SweepRunner::Clock& clock, const SweepSetup& setup)
        : drive_(drive), clock_(clock), setup_(setup), loopMs_(setup.timing.effectiveLoopS() * 1e3),
          excitation_(setup.timing.effectiveLoopS()), takes_(loopMs_), watch_(drive, setup.timing.servoPeriodS * 1e3)
    {
        for (double hz : gridHz(setup.settings))
            queue_.push_back({clearOfServoLoops(hz, setup.timing.servoPeriodS), false, 1});
        planned_ = int(queue_.size()) + setup.settings.refinementPoints;
    }

    SweepResult run(const SweepRunner::Progress& progress, const std::atomic<bool>& stop)
    {
        progress_ = &progress;
        stop_ = &stop;
        origin_ = clock_();
        try {
            watch_.start(origin_);
            checkHealthy(drive_.readStatus(), true);
            while (!streamDone()) {
                watchStop();
                watchCurrent();
                finishPoints();
                if (moreToStream() && waitingMoves() < RefillBelow)
                    feed();
                else
                    readError();
            }
            watchCurrent();
            finishPoints();
            result_.outcome = stopping_ ? SweepOutcome::Stopped : SweepOutcome::Completed;
            if (stopping_) result_.message = "stopped after " + std::to_string(result_.points.size()) + " points";
            if (!withoutSignalHz_.empty()) {
                result_.outcome = SweepOutcome::Failed;
                if (!result_.message.empty()) result_.message += "; ";
                result_.message += noSignalText();
            }
        } catch (const std::exception& e) {
            result_.outcome = SweepOutcome::Failed;
            result_.message = e.what();
        }
        result_.warnings = watch_.all(now());
        std::sort(result_.points.begin(), result_.points.end(),
                  [](const SweepPoint& a, const SweepPoint& b) { return a.plan.hz < b.plan.hz; });
        result_.statusEdges = takes_.edges();
        result_.readsTaken = int(reads_.size());
        result_.streamingMs = clock_() - origin_;
        return result_;
    }

private:
    double now() const { return clock_(); }

    // Looked at before every move: a point the stop cuts short is not
    // measured.
    void watchStop()
    {
        if (stopping_ || !stop_->load()) return;
        stopping_ = true;
        queue_.clear();
        excitation_.stop(StopWithinS);
        for (Played& p : played_)
            if (p.endS() > excitation_.endS() + 1e-9) p.done = true;
    }

    // Of the status byte only the room bit is the sweep's; the fault flags
    // are watched at each feed.
    void checkHealthy(int32_t status, bool atStart = false)
    {
        watch_.status(now(), status);
        if (atStart && !hasMoveRoom(status))
            throw DriveFailure("the drive's move buffer is full before the sweep: another stream is running");
    }

    // Moves written that the drive has not taken yet, by the take clock.
    int waitingMoves() const
    {
        const double t = now();
        int64_t lo = 0, hi = int64_t(moves_.size()); // moves [0, lo) are taken by t
        while (lo < hi) {
            const int64_t mid = lo + (hi - lo) / 2;
            if (takes_.takeMs(double(mid)) <= t)
                lo = mid + 1;
            else
                hi = mid;
        }
        return int(int64_t(moves_.size()) - lo);
    }

    // Points are left to play, or a point played is not estimated yet (it
    // may be measured again): the drive is to be fed, at rest past the last
    // point.
    bool moreToStream() const
    {
        return !excitation_.finished() || !queue_.empty() ||
               std::any_of(played_.begin(), played_.end(), [](const Played& p) { return !p.done; });
    }

    bool streamDone() const
    {
        if (moreToStream()) return false;
        return moves_.empty() || now() > takes_.takeMs(double(moves_.size())) + loopMs_;
    }

    void appendNext()
    {
        if (queue_.empty() && !refined_ && !stopping_) addPointsAroundPeak();
        if (queue_.empty()) return;
        const Queued q = queue_.front();
        queue_.pop_front();
        Played p{q, PlannedPoint::at(q.hz, q.windowFactor),
                 pointAmplitude(q.hz, known_, setup_.settings, setup_.countsPerStep, loopMs_)};
        // Until a point is measured nothing is known of the loop: a later
        // one asks no more acceleration of the axis than the first.
        if (known_.empty() && !played_.empty())
            holdAmplitude(p, played_.front().amplitude.steps * std::pow(played_.front().what.hz / q.hz, 2.0));
        if (setup_.peakCurrentCeilingCounts)
            if (const auto cap = currentCapSteps(q.hz, expectedSensitivity(q.hz, known_), currents_,
                                                 *setup_.peakCurrentCeilingCounts))
                holdAmplitude(p, *cap);
        excitation_.append({q.hz, p.amplitude.steps, p.plan.settleCycles + p.plan.measureCycles});
        p.startS = excitation_.pointStartS(played_.size());
        played_.push_back(p);
    }

    static void holdAmplitude(Played& p, double steps)
    {
        if (steps >= p.amplitude.steps) return;
        p.amplitude.steps = std::max(1.0, steps);
        p.currentHeld = true;
    }

    void addPointsAroundPeak()
    {
        refined_ = true;
        const auto peak = std::max_element(known_.begin(), known_.end(),
                                           [](const auto& a, const auto& b) { return a.magnitude < b.magnitude; });
        if (peak == known_.end()) return;
        for (double hz : refinementHz(setup_.settings, peak->hz))
            queue_.push_back({clearOfServoLoops(hz, setup_.timing.servoPeriodS), true, 1});
    }

    void feed()
    {
        watch_.atFeed(now());
        int32_t status = drive_.readStatus();
        checkHealthy(status);
        for (int written = 0; hasMoveRoom(status); ++written) {
            if (written == MostMovesPerFeed) return;
            watchStop();
            if (excitation_.needsPoint()) appendNext();
            // Past the last point the position rests at 0, fed by moves of
            // 0 that keep the drive's buffer from running dry and the takes
            // on their line until every point is estimated.
            if (!moreToStream()) return;
            const int64_t steps = excitation_.nextMove();
            const double before = now();
            status = drive_.writeMove(steps);
            if (moves_.empty()) takes_.guessFirstTake(before);
            moves_.push_back(steps * setup_.countsPerStep);
            checkHealthy(status);
        }
        // Every feed that fills the buffer times an edge: the takes' line is
        // only as steady as the number of edges through it.
        sync();
    }

    // The buffer is full: moves last - 15 .. last wait, so the room bit
    // returns when the first of them is taken. The edge lies between the
    // last status frame that found the buffer full and the first that found
    // room, timed by their middles as the error reads are (ErrorRead). When
    // the first already finds room (the move's own status frame is not
    // timed), or the PC held us up in between or within either call (a
    // call slower than usual, as slow reads are left out), the edge is
    // unsure and is left to the next feed.
    void sync()
    {
        const int64_t move = int64_t(moves_.size()) - MoveBufferEntries;
        const double deadline = now() + 2.0 * loopMs_ + 5.0;
        double fullFromMs = -std::numeric_limits<double>::infinity(), lastFullMs = fullFromMs;
        bool fullHeldUp = false;
        int lateReads = 0;
        for (;;) {
            const double before = now();
            const int32_t status = drive_.readStatus();
            const double after = now();
            checkHealthy(status);
            statusCalls_.add(after - before);
            const bool heldUp = after - before > SlowReadFactor * statusCalls_.median();
            if (hasMoveRoom(status)) {
                if (after - fullFromMs > SureEdgeLoops * loopMs_ || heldUp || fullHeldUp) return;
                const int64_t previousEdge = takes_.lastEdgeMove();
                if (!takes_.addEdge(move, 0.5 * (lastFullMs + 0.5 * (before + after)))) {
                    ++result_.takeSlips;
                    markSlipped(previousEdge, move);
                }
                return;
            }
            fullHeldUp = heldUp;
            fullFromMs = before;
            lastFullMs = 0.5 * (before + after);
            // The first read after the PC held us up may still show the
            // buffer as it was: a second one past the deadline decides.
            if (after > deadline && lateReads++ > 0) {
                watch_.explainStall(now());
                throw DriveFailure("the drive took no move for " +
                                   std::to_string(int(after - deadline + 2.0 * loopMs_ + 5.0)) +
                                   " ms with its buffer full: is it still there?");
            }
        }
    }

    // The takes between the last edge on the line and this one are unsure;
    // a point measured over them is repeated (its settling does not count).
    void markSlipped(int64_t fromMove, int64_t toMove)
    {
        const double fromS = double(std::max<int64_t>(fromMove, 0)) * loopMs_ * 1e-3;
        const double toS = double(toMove + 1) * loopMs_ * 1e-3;
        for (Played& p : played_)
            if (!p.done && p.measureFromS() < toS && p.endS() > fromS) p.slipped = true;
    }

    void readError()
    {
        const double before = now();
        const int32_t counts = drive_.readFollowingError();
        reads_.push_back({before, now(), counts});
    }

    // The peak current of each point's measuring window: cleared as it
    // starts, read a loop after it ends (before the next point's window).
    void watchCurrent()
    {
        if (!setup_.peakCurrentCeilingCounts) return;
        for (Played& p : played_) {
            if (p.done || p.peakCurrent >= 0) continue;
            const double t = now();
            if (!p.currentCleared) {
                if (t < takes_.takeMs(p.measureFromS() * 1e3 / loopMs_)) return;
                drive_.clearPeakCurrent();
                p.currentCleared = true;
            }
            if (t < takes_.takeMs(p.endS() * 1e3 / loopMs_) + loopMs_) return;
            p.peakCurrent = drive_.readPeakCurrent();
        }
    }

    // Points whose window has played out and that an edge after it (or the
    // stream's end) pins down.
    void finishPoints()
    {
        const bool streamOver = excitation_.finished() && queue_.empty();
        for (Played& p : played_) {
            if (p.done) continue;
            const double endMove = p.endS() * 1e3 / loopMs_;
            const bool pinned = double(takes_.lastEdgeMove()) >= endMove || streamOver;
            if (!pinned || now() < takes_.takeMs(endMove) + 2.0 * loopMs_) continue;
            p.done = true;
            finish(p);
        }
        checkJumps();
    }

    std::vector<SweepPoint> pointsByHz() const
    {
        std::vector<SweepPoint> byHz = result_.points;
        std::sort(byHz.begin(), byHz.end(),
                  [](const SweepPoint& a, const SweepPoint& b) { return a.plan.hz < b.plan.hz; });
        return byHz;
    }

    // Once every point is in: a point that jumps against its neighbours
    // beyond its error bar is measured again (not as a try).
    void checkJumps()
    {
        if (jumpsChecked_ || !refined_ || stopping_ || !queue_.empty() ||
            std::any_of(played_.begin(), played_.end(), [](const Played& p) { return !p.done; }))
            return;
        jumpsChecked_ = true;
        const std::vector<SweepPoint> byHz = pointsByHz();
        for (size_t i = 0; i < byHz.size(); ++i)
            if (jumpsAgainstNeighbours(byHz, i)) {
                Queued again{byHz[i].plan.hz, byHz[i].aroundPeak, byHz[i].attempts};
                again.jumped = true;
                measureAgain(again);
            }
    }

    // A point measured again as it jumped takes its first measure's place,
    // marked when the two disagree.
    void take(SweepPoint point, bool jumped)
    {
        if (jumped) {
            const auto first = std::find_if(result_.points.begin(), result_.points.end(), [&](const SweepPoint& q) {
                return q.plan.hz == point.plan.hz && q.aroundPeak == point.aroundPeak;
            });
            if (first != result_.points.end()) {
                if (const auto apart = measuresDiffer(first->estimate, point.estimate))
                    point.warning = "it jumped against its neighbours and was measured twice: " + *apart;
                result_.points.erase(first);
            }
        }
        result_.points.push_back(point);
    }

    void finish(const Played& p)
    {
        watch_.atPointEnd(now());
        const double fromMs = takes_.takeMs(p.measureFromS() * 1e3 / loopMs_);
        const double toMs = takes_.takeMs(p.endS() * 1e3 / loopMs_);
        if (faulted(p, watch_.within(fromMs, toMs, now()))) return;
        std::string why;
        if (p.slipped) {
            why = "the drive's buffer ran dry";
            // Its takes are unsure, its error reads are not: a fault in them counts.
            try {
                if (faulted(p, strayReads(estimate(p, fromMs, toMs), fromMs, toMs))) return;
            } catch (const DriveFailure&) {
                throw;
            } catch (const std::runtime_error&) {
            }
        } else {
            try {
                SweepPoint point{p.plan,         p.amplitude.steps,        p.amplitude.atTravelLimit, p.what.aroundPeak,
                                 p.what.attempt, estimate(p, fromMs, toMs)};
                // More of the same sine would not move it: the point fails,
                // and the sweep goes on to tell every such point.
                if (point.estimate.withoutSignal()) {
                    withoutSignalHz_.push_back(p.what.hz);
                    report(p.what.hz);
                    return;
                }
                noteCurrent(p, point);
                // Once more, in case a disturbance passed; then the sweep
                // ends rather than go on exciting an axis that oscillates.
                if (point.estimate.coherence < LeastCoherence) {
                    if (p.what.attempt < MostAttempts && !stopping_) {
                        measureAgain(p.what.retried());
                        return;
                    }
                    throw DriveFailure("at " + twoDecimals(p.what.hz) +
                                       " Hz the following error does not follow the sine " + "(coherence " +
                                       twoDecimals(point.estimate.coherence) + " on " + std::to_string(MostAttempts) +
                                       " tries): the axis may be oscillating on its own; the sweep was stopped");
                }
                if (faulted(p, strayReads(point.estimate, fromMs, toMs))) return;
                // Over the ceiling the loop may not have been linear: once
                // more, held down by what this try drew.
                if (point.overCurrent && p.what.attempt < MostAttempts && !stopping_) {
                    measureAgain(p.what.retried());
                    return;
                }
                // Once, and not as a try: a slip in the longer window may
                // still be measured again.
                if (p.what.windowFactor == 1 && !stopping_)
                    if (const int factor =
                            longerWindowFactor({p.what.hz, point.estimate.sensitivity}, point.estimate.relativeError);
                        factor > 1) {
                        Queued longer = p.what;
                        longer.windowFactor = factor;
                        measureAgain(longer);
                        return;
                    }
                known_.push_back({p.what.hz, std::abs(point.estimate.sensitivity)});
                take(point, p.what.jumped);
                if (!p.what.jumped) report(p.what.hz); // not the same point once more
                return;
            } catch (const DriveFailure&) {
                throw;
            } catch (const std::runtime_error& e) {
                why = e.what();
            }
        }
        if (stopping_) return;
        if (p.what.attempt >= MostAttempts)
            throw DriveFailure("the point at " + std::to_string(p.what.hz) + " Hz failed " +
                               std::to_string(MostAttempts) + " times: " + why);
        measureAgain(p.what.retried());
    }

    // "no signal at 6.29 and 7.92 Hz: ..."
    std::string noSignalText()
    {
        std::sort(withoutSignalHz_.begin(), withoutSignalHz_.end());
        std::string hz;
        for (size_t i = 0; i < withoutSignalHz_.size(); ++i)
            hz += (i == 0 ? "" : i + 1 == withoutSignalHz_.size() ? " and " : ", ") + twoDecimals(withoutSignalHz_[i]);
        return "no signal at " + hz +
               " Hz: the axis did not move with the sine there, so S and T are not measured (a larger travel may "
               "move it)";
    }

    PointEstimate estimate(const Played& p, double fromMs, double toMs) const
    {
        std::vector<TakenMove> taken;
        for (size_t m = 0; m < moves_.size(); ++m) taken.push_back({takes_.takeMs(double(m)), moves_[m]});
        const CommandedPosition command(std::move(taken), setup_.timing.servoPeriodS * 1e3,
                                        setup_.timing.interpolPoints);
        return estimatePoint(p.what.hz, reads_, fromMs, toMs, command, loopMs_);
    }

    // Clear of the window's ends, where the sine before or after may already
    // move the error.
    RunWarnings strayReads(const PointEstimate& e, double fromMs, double toMs)
    {
        return watch_.strayReads(reads_, fromMs + 2.0 * loopMs_, toMs - 2.0 * loopMs_, e.hz, std::abs(e.errorPhasor));
    }

    // Reads the drive did not answer truly: the point once more, then the
    // sweep ends. True when the point is not to be taken.
    bool faulted(const Played& p, const RunWarnings& faults)
    {
        if (!faults.any()) return false;
        if (stopping_) return true;
        if (p.what.afterFault || p.what.attempt >= MostAttempts)
            throw DriveFailure("at " + twoDecimals(p.what.hz) + " Hz the drive faulted again as the point was " +
                               "measured again: " + warningText(faults.all().front()) + "; the sweep was stopped");
        Queued again = p.what.retried();
        again.afterFault = true;
        measureAgain(again);
        return true;
    }

    // Next, before the queue; the time it takes is added to the estimate.
    void measureAgain(const Queued& q)
    {
        queue_.push_front(q);
        addedMs_ += PlannedPoint::at(q.hz, q.windowFactor).durationMs();
    }

    void noteCurrent(const Played& p, SweepPoint& point)
    {
        point.currentHeld = p.currentHeld;
        if (p.peakCurrent < 0) return;
        point.peakCurrentCounts = p.peakCurrent;
        point.overCurrent = double(p.peakCurrent) > *setup_.peakCurrentCeilingCounts;
        currents_.push_back({p.what.hz, p.amplitude.steps, double(p.peakCurrent), std::abs(point.estimate.sensitivity),
                             std::abs(1.0 - point.estimate.sensitivity)});
    }

    void report(double hz)
    {
        if (!*progress_) return;
        (*progress_)({int(result_.points.size() + withoutSignalHz_.size()), planned_, hz, now() - origin_,
                      estimatedSweepMs(setup_.settings, loopMs_) + addedMs_});
    }

    SweepDrive& drive_;
    const SweepRunner::Clock& clock_;
    const SweepSetup& setup_;
    double loopMs_;
    SineExcitation excitation_;
    TakeClock takes_;
    SweepWatch watch_;
    RecentMedian statusCalls_; // how long a status call of sync() takes
    std::deque<Queued> queue_;
    std::vector<Played> played_;
    std::vector<KnownSensitivity> known_;
    std::vector<CurrentReading> currents_;
    std::vector<int64_t> moves_; // counts, in write order
    std::vector<ErrorRead> reads_;
    std::vector<double> withoutSignalHz_; // points where nothing moved with the sine
    SweepResult result_;
    const SweepRunner::Progress* progress_ = nullptr;
    const std::atomic<bool>* stop_ = nullptr;
    double origin_ = 0;
    int planned_ = 0;
    double addedMs_ = 0.0; // points measured again
    bool refined_ = false;
    bool jumpsChecked_ = false;
    bool stopping_ = false;
};

} // namespace

SweepRunner::SweepRunner(SweepDrive& drive, Clock clock, const SweepSetup& setup)
    : drive_(drive), clock_(std::move(clock)), setup_(setup)
{
}

SweepResult SweepRunner::run(const Progress& progress, const std::atomic<bool>& stop)
{
    if (const std::string why = sweepSettingsProblem(setup_.settings, setup_.timing.effectiveLoopS() * 1e3);
        !why.empty())
        return {SweepOutcome::Failed, why, {}, 0, 0, 0, 0.0, {}};
    if (setup_.countsPerStep < 1)
        return {SweepOutcome::Failed, "the step multiplier must be at least 1", {}, 0, 0, 0, 0.0, {}};
    Sweep sweep(drive_, clock_, setup_);
    return sweep.run(progress, stop);
}

} // namespace zephan::freqresp
