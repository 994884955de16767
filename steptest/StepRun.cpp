#include "steptest/StepRun.h"

#include "drive/DriveRegisterMap.h"
#include "session/Session.h"
#include "steptest/StepCapture.h"
#include "steptest/StepWarnings.h"

namespace zephan {

StepRun::StepRun(Session& session, QObject* parent) : QObject(parent), session_(session)
{
    // The program's end waits for the sampling to stop and the link to come back.
    connect(&session_, &Session::closing, this, &StepRun::stopAndWait);
}

StepRun::~StepRun() { stopAndWait(); }

bool StepRun::isRunning() const { return worker_.running(); }

bool StepRun::start(const StepRunSettings& settings)
{
    if (settings.stepSize == 0) return false;
    // Refused while any run holds the link, this one's own included.
    Lease lease = session_.acquire(Client, LeaseKind::Run);
    if (!lease) return false;
    lease_ = std::move(lease);
    settings_ = settings;
    axis_ = session_.axis();
    driveModel_ = session_.context().DriveModel;
    servoLoopMs_ = EffectiveLoopMs(session_.context().LoopPeriodTicks, 1);
    // Full size and zeroed before the move is written.
    samples_.assign(SampleBufferEntries, 0);
    stamps_.assign(SampleBufferEntries, 0);
    taken_ = 0;
    elapsedMs_ = 0;
    startedAt_ = std::chrono::system_clock::now();
    link_ = std::make_unique<StoppableLink>(lease_.link());
    emit started();

    worker_.start(
        this,
        [this] {
            lease_.bindToCurrentThread();
            // The checks stay outside the timed part: the move, then the reads back to back.
            atStart_ = readDriveAtStart(lease_.link(), axis_, servoLoopMs_);
            elapsedMs_ = captureStep(*link_, axis_, settings_.stepSize, settings_.sampleCount, samples_,
                                     MillisecondTick, stamps_);
            atEnd_ = readDriveAtEnd(lease_.link(), axis_);
        },
        [this] { finish(); });
    return true;
}

void StepRun::stop()
{
    if (link_) link_->stop();
}

void StepRun::stopAndWait()
{
    if (!isRunning()) return;
    stop();
    waitFor(-1);
}

bool StepRun::waitFor(int ms) { return worker_.wait(ms); }

void StepRun::finish()
{
    taken_ = std::min(link_->reads(), int(settings_.sampleCount));
    link_.reset();
    lease_.release();
    emit finished();
}

StepRecord StepRun::record() const
{
    StepRecord record = makeStepRecord(samples_, stamps_, taken_);
    record.startedAt = startedAt_;
    record.axis = axis_;
    record.driveModel = driveModel_;
    record.stepSize = settings_.stepSize;
    record.samplingTimeMs = elapsedMs_;
    record.standingError = static_cast<int16_t>(standingError(atStart_));
    record.warnings = stepRunWarnings(record, atStart_, atEnd_);
    if (const std::string why = scheduling() ? schedulingWarning(*scheduling()) : ""; !why.empty())
        record.warnings.add(WarningKind::NormalScheduling, 0, why);
    return record;
}

} // namespace zephan
