/*
 * Takes one ProfileRecorder through the life of a run and hands the result to the pane. A start
 * arms it, the run's thread lets it sample in the time left after each feed, and an end or a stop
 * closes it. A run that ends by itself goes on through a timer that samples in short slices until
 * the recorder reports it settled. Every way out passes through finish(), which stops the recorder
 * and puts the pane back to idle.
 */
#include "ProfileRunRecording.h"

#include "DriveRegisterMap.h"
#include "ProfileRemaining.h"
#include "ProfileRunPane.h"
#include "ProfileState.h"
#include "SpiProfileDrive.h"
#include "TuningContext.h"

#include <QTimer>

#include <limits>

namespace zephan {

namespace {

constexpr int SettleTickMs = 10;
constexpr double SettleSliceMs = 5.0; // half of each settle tick, so the main poll keeps its pace

} // namespace

ProfileRunRecording::ProfileRunRecording(const TuningContext& context, SpiProfileDrive& drive,
                                         ProfileRunPane& pane, ProfileRecorder::Clock clock, QObject* parent)
    : QObject(parent), context_(context), pane_(pane), recorder_(drive, drive, std::move(clock)),
      settleTimer_(new QTimer(this))
{
    settleTimer_->setObjectName("TimerRecordSettle");
    settleTimer_->setInterval(SettleTickMs);
    connect(settleTimer_, &QTimer::timeout, this, &ProfileRunRecording::settleTick);
}

void ProfileRunRecording::runStarted(ProfileKind kind, const ProfileState& state)
{
    // A new run may start while the last one still settles; that one is closed and delivered
    // before start() begins the next.
    settleTimer_->stop();
    if (recorder_.active())
        finish();
    const double loopMs = EffectiveLoopMs(context_.LoopPeriodTicks, context_.InterpolPoints);
    recorder_.start(kind, loopMs, state.ProfileCycles);
    recorder_.setReads(pane_.recordingWanted());
    running_ = true;
    pane_.showRunActive(0, std::numeric_limits<double>::infinity());
}

void ProfileRunRecording::sampleBeforeNextFeed(double feedPeriodMs, bool realTimeRead)
{
    recorder_.setPositionReads(!realTimeRead);
    recorder_.sampleBeforeNextFeed(feedPeriodMs);
}

double ProfileRunRecording::remainingMs(ProfileKind kind, const ProfileState& state) const
{
    // 100 moves left at 4 ms with 20 ms buffered give 420 ms.
    const auto moves = movesToWrite(kind, state);
    return moves ? *moves * recorder_.record().effectiveLoopMs + recorder_.bufferedMs()
                 : std::numeric_limits<double>::infinity();
}

void ProfileRunRecording::showProgress(double remainingMs)
{
    // Progress that arrives after the end or a stop is dropped, so it can't overwrite the settling
    // or idle line.
    if (running_)
        pane_.showRunActive(recorder_.elapsedMs(), remainingMs);
}

bool ProfileRunRecording::recordingWanted() const { return pane_.recordingWanted(); }

void ProfileRunRecording::runEnded()
{
    running_ = false;
    if (!pane_.recordingWanted() || recorder_.record().moves.empty()) {
        finish();
        return;
    }
    settleTimer_->start();
}

void ProfileRunRecording::runStopped()
{
    running_ = false;
    settleTimer_->stop();
    if (recorder_.active())
        finish();
}

void ProfileRunRecording::settleTick()
{
    if (recorder_.settled()) {
        settleTimer_->stop();
        finish();
        return;
    }
    recorder_.sampleFor(SettleSliceMs);
    pane_.showSettling(recorder_.record().movesEndMs() + SettleMs - recorder_.elapsedMs());
}

void ProfileRunRecording::finish()
{
    // Decided before stop() ends the recording. The option is read again here, so a run whose
    // option was cleared meanwhile is not shown.
    const bool recorded = recorder_.active() && pane_.recordingWanted();
    recorder_.stop();
    pane_.showIdle();
    if (recorded)
        pane_.showRecord(recorder_.record());
}

} // namespace zephan
