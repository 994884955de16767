#pragma once
#include "link/StoppableLink.h"
#include "session/Lease.h"
#include "session/RunWorker.h"
#include "steptest/StepRecord.h"
#include "steptest/StepRunRules.h"
#include "warnings/DriveChecks.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace zephan {

class Session;

// One step response run on the session's lease: the move, then the following
// error sampled back to back on a worker thread of its own. It takes the
// lease at its start and gives it back after its last read; the window and
// zephanctl start it, show what it announces and stop it, and hold no link,
// buffer or thread of their own.
class StepRun : public QObject {
    Q_OBJECT
public:
    static inline const QString Client = QStringLiteral("step response"); // the lease's holder

    explicit StepRun(Session& session, QObject* parent = nullptr);
    ~StepRun() override;

    // Takes the Run lease (refused: false, and the session says who holds
    // it), announces started() and writes the move from the worker. A step
    // of 0 runs nothing.
    bool start(const StepRunSettings& settings);
    bool isRunning() const;
    // Stops the sampling (the commanded move goes on); finished() follows
    // once the worker has ended.
    void stop();
    // Stops and waits: finished() has been emitted when it returns.
    void stopAndWait();
    // Waits up to `ms` for the end (-1: for ever); true once the run has
    // ended and finished() was emitted.
    bool waitFor(int ms);

    const StepRunSettings& settings() const { return settings_; }
    int samplesTaken() const { return link_ ? link_->reads() : taken_; }

    // After finished(): samples()[1..taken()], the milliseconds they took on
    // the wrapping tick, and the run as a record with its warnings (gains not
    // known here).
    const std::vector<int16_t>& samples() const { return samples_; }
    int taken() const { return taken_; }
    uint32_t elapsedMs() const { return elapsedMs_; }
    StepRecord record() const;
    // The scheduling its worker got (real-time or normal, and why); none
    // until the worker has asked.
    std::optional<SchedulingOutcome> scheduling() const { return worker_.scheduling(); }

signals:
    // The lease is held; the move goes out next.
    void started();
    // On the session's thread, after the lease was given back.
    void finished();

private:
    void finish();

    Session& session_;
    Lease lease_;
    StepRunSettings settings_{};
    int32_t axis_ = 0;
    int32_t driveModel_ = 0;
    double servoLoopMs_ = 0; // as the session knows it; 0 when it does not
    std::chrono::system_clock::time_point startedAt_;
    std::vector<int16_t> samples_;
    std::vector<int64_t> stamps_; // the clock per sample, written by the worker
    std::unique_ptr<StoppableLink> link_;
    RunWorker worker_;
    uint32_t elapsedMs_ = 0; // written by the worker, read after it ended
    DriveAtStart atStart_;   // likewise
    DriveAtEnd atEnd_;
    int taken_ = 0;
};

} // namespace zephan
