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
constexpr double RunLineEveryMs = 100.0;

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
    settleTimer_->stop();
    if (recorder_.active())
        finish();
    const double loopMs = context_.LoopPeriodTicks * LoopTickSeconds * context_.InterpolPoints * 1e3;
    recorder_.start(kind, loopMs, state.ProfileCycles);
    running_ = true;
    lineShownMs_ = -1e9;
    pane_.showRunActive(0, std::numeric_limits<double>::infinity());
}

void ProfileRunRecording::afterTick(ProfileKind kind, const ProfileState& state, double tickMs, bool realTimeRead)
{
    recorder_.setPositionReads(!realTimeRead);
    if (pane_.recordingWanted())
        recorder_.sampleBeforeNextFeed(tickMs);
    const double now = recorder_.elapsedMs();
    if (running_ && now - lineShownMs_ >= RunLineEveryMs) {
        lineShownMs_ = now;
        const auto moves = movesToWrite(kind, state);
        const double loopMs = recorder_.record().effectiveLoopMs;
        pane_.showRunActive(now, moves ? *moves * loopMs + recorder_.bufferedMs()
                                       : std::numeric_limits<double>::infinity());
    }
}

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
    const bool recorded = recorder_.active() && pane_.recordingWanted();
    recorder_.stop();
    pane_.showIdle();
    if (recorded)
        pane_.showRecord(recorder_.record());
}

} // namespace zephan
