#pragma once
#include "profiles/ProfileMoveLog.h"
#include "profiles/ProfileRecorder.h"
#include "profiles/ProfileState.h"
#include "profiles/ProfileWarnings.h"
#include "profiles/SpiProfileDrive.h"
#include "session/Lease.h"
#include "session/RunWorker.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace zephan {

class Session;

// One profile run on the session's lease, without widgets: on a worker thread
// of its own it feeds the generator's moves into the drive's buffer at the
// feed cadence (the first feed one profile tick after the start), does the
// staggered live reads with real-time read, records the following error in
// the link's free time and, once the run has ended by itself, on through the
// settle after the last move. It takes the lease at its start and gives it
// back after its last frame. The window and zephanctl start it, show what it
// announces and stop it.
class ProfileRun : public QObject {
    Q_OBJECT
public:
    using Tick = TickOutcome (*)(ProfileState&, ProfileDrive&);
    static inline const QString Client = QStringLiteral("test profile"); // the lease's holder

    struct Settings {
        Tick tick = nullptr;
        ProfileKind kind = ProfileKind::Rectangular;
        ProfileState state;
        bool record = true; // read the following error between feeds and in the settle
        bool realTimeRead = false;
        // A run that writes no move for this long while it has moves to write
        // ends (a drive whose buffer never shows room); 0: no such bound.
        double stallLimitMs = 0;
    };

    explicit ProfileRun(Session& session, ProfileRecorder::Clock clock = ProfileRecorder::steadyMs,
                        QObject* parent = nullptr);
    ~ProfileRun() override;

    // Takes the Run lease (refused: false, and the session says who holds
    // it), clears the peak errors, announces started() and starts the worker.
    bool start(const Settings& settings);
    bool isRunning() const;
    // Stops after the tick under way: no more moves, no settle recording.
    // finished() has been emitted when it returns.
    void stop();
    // Waits up to `ms` for the end (-1: for ever); true once the run has
    // ended and finished() was emitted.
    bool waitFor(int ms);

    // From the session's thread while it runs; edits apply from the next tick.
    void setRealTimeRead(bool on) { realTimeRead_.store(on); }
    void setCycles(int32_t cycles);
    void setSteps(int32_t steps);
    void setAccel(double accel);
    double elapsedMs() const { return recorder_ ? recorder_->elapsedMs() : 0; }
    // Until the last move has run; infinite for a run without an end of its own.
    double remainingMs() const { return remainingMs_.load(); }
    // While the settle after the last move is recorded: the time it has left.
    std::optional<double> settleLeftMs() const;

    // After finished().
    const ProfileState& state() const { return state_; }
    bool endedByItself() const { return ended_; }
    // Ended because no move could be written for the stall limit.
    bool stalled() const { return stalled_; }
    bool recorded() const { return settings_.record && recorder_ && !recorder_->record().moves.empty(); }
    // Only after a start.
    const ProfileRecord& record() const { return recorder_->record(); }
    // What went wrong, also without a recording; only after a start.
    const RunWarnings& warnings() const { return recorder_->record().warnings; }
    const ProfileMoveLog& moveLog() const { return *moves_; }
    // The scheduling its worker got (real-time or normal, and why); none
    // until the worker has asked.
    std::optional<SchedulingOutcome> scheduling() const { return worker_.scheduling(); }

signals:
    // The lease is held and the peak errors are cleared; the worker starts next.
    void started();
    // With real-time read, every few ticks: the figures from the worker's state.
    void figuresDue(const ProfileState& state);
    // On the session's thread, after the lease was given back.
    void finished();

private:
    struct Edits {
        std::optional<int32_t> cycles, steps;
        std::optional<double> accel;
    };
    void work(double feedMs);
    void feed(double feedMs);
    void recordSettle();
    void checkModel();
    bool waitUntil(std::chrono::steady_clock::time_point due);
    void applyEdits();
    double movesLeftMs() const;
    void finish();

    Session& session_;
    Lease lease_;
    Settings settings_;
    ProfileState state_;
    ProfileRecorder::Clock clock_;
    // Made anew at each start, for the axis of then.
    std::unique_ptr<SpiProfileDrive> drive_;
    std::unique_ptr<ProfileRecorder> recorder_;
    std::unique_ptr<ProfileMoveLog> moves_;
    RunWorker worker_;
    bool ended_ = false;
    bool stalled_ = false;
    int32_t axis_ = 0;
    ProfileRunChecks checks_; // the drive before and after, read by the worker

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopAsked_ = false; // under mutex_
    Edits edits_;            // under mutex_
    std::atomic<bool> realTimeRead_{false};
    std::atomic<double> remainingMs_{0};
    std::atomic<double> settleLeftMs_{-1}; // -1 while not settling
};

} // namespace zephan
