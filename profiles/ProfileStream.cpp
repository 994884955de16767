/*
 * Runs one profile on a worker: each pass applies pending edits, ticks the generator, publishes
 * the time left, lets the recording read and sleeps until the next feed. The window's thread
 * reaches the loop through edits and a stop flag under the mutex, and through two atomics. The
 * state and the ended flag have no lock, so they may be read only after run() has returned.
 */
#include "ProfileStream.h"

#include "ProfileRunRecording.h"
#include "Session.h"

#include <chrono>

namespace zephan {

ProfileStream::ProfileStream(Session& session, ProfileRunRecording& recording, const ProfileState& state,
                             Settings settings, FiguresDue figuresDue)
    : session_(session), recording_(recording), state_(state), settings_(settings), figuresDue_(std::move(figuresDue)),
      remainingMs_(recording.remainingMs(settings.kind, state))
{
}

void ProfileStream::run()
{
    using Clock = std::chrono::steady_clock;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(settings_.feedPeriodMs));
    auto due = Clock::now();
    for (;;) {
        applyEdits();
        const TickOutcome outcome = settings_.tick(state_, recording_.drive());
        // A tick that ended before its moves gets no live read; a trapezoid's last tick,
        // EndedAfterMoves, still may.
        if (outcome != TickOutcome::EndedBeforeMoves && realTimeRead_.load() &&
            session_.refreshOnRun() == Session::LiveRead::FiguresDue)
            figuresDue_(state_);
        if (outcome != TickOutcome::Running) {
            remainingMs_.store(recording_.remainingMs(settings_.kind, state_));
            ended_ = true;
            return;
        }
        remainingMs_.store(recording_.remainingMs(settings_.kind, state_));
        // A missed feed is not made up in a burst: the next one is a period on.
        due += period;
        if (due < Clock::now()) due = Clock::now() + period;
        if (settings_.record) recording_.sampleBeforeNextFeed(settings_.feedPeriodMs, realTimeRead_.load());
        std::unique_lock lock(mutex_);
        // The predicate is tested before sleeping, so a stop asked during the tick or the reads is
        // not lost.
        if (wake_.wait_until(lock, due, [this] { return stopAsked_; })) return;
    }
}

void ProfileStream::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopAsked_ = true;
    }
    wake_.notify_all();
}

void ProfileStream::setCycles(int32_t cycles)
{
    std::lock_guard lock(mutex_);
    edits_.cycles = cycles;
}

void ProfileStream::setSteps(int32_t steps)
{
    std::lock_guard lock(mutex_);
    edits_.steps = steps;
}

void ProfileStream::setAccel(double accel)
{
    std::lock_guard lock(mutex_);
    edits_.accel = accel;
}

void ProfileStream::applyEdits()
{
    std::lock_guard lock(mutex_);
    if (edits_.cycles) state_.ProfileCycles = *edits_.cycles;
    if (edits_.steps) state_.StepsPerLoop = *edits_.steps;
    if (edits_.accel) state_.AccelPerLoop = *edits_.accel;
    // Each edit counts once: a cycles edit kept here would restart the countdown at every tick.
    edits_ = {};
}

} // namespace zephan
