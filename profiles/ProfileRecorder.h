#pragma once
#include "profiles/ProfileDrive.h"
#include "profiles/ProfileProbe.h"
#include "profiles/ProfileRecord.h"
#include "profiles/RecordingPolicy.h"
#include "warnings/StatusWatch.h"

#include <functional>

namespace zephan {

// How long the recording goes on after the last move has run.
inline constexpr double SettleMs = 300.0;

// Records a profile run. The generators write through it (it forwards to the
// drive and time-stamps each move); between two feeds the stream hands it the
// free link time, in which it reads the following error as the recording
// policy allows, and once per slice the position. Link costs are measured as
// the run goes, and the clock is checked before each read, so a slow link or
// a busy machine takes fewer samples, never later feeds.
// Without a recording started it forwards and reads nothing.
class ProfileRecorder final : public ProfileDrive {
public:
    using Clock = std::function<double()>; // monotonic milliseconds
    static double steadyMs();

    ProfileRecorder(ProfileDrive& drive, ProfileProbe& probe, Clock clock);

    // A new record of a run with these parameters at its start.
    void start(ProfileKind kind, double effectiveLoopMs, const ProfileState& planned);
    // The axis and drive model the record names.
    void describe(int32_t axis, int32_t driveModel)
    {
        record_.axis = axis;
        record_.driveModel = driveModel;
    }
    // The end of the recording; `stopped` when the run did not end by itself.
    void stop(bool stopped = false);
    // Where the axis stands, before the first feed and after the last read.
    void readPositionBefore();
    void readPositionAfter();
    bool active() const { return active_; }
    const ProfileRecord& record() const { return record_; }
    // Every status byte of the run, as it came: a drive gone or tripped.
    const StatusWatch& statusWatch() const { return statusWatch_; }
    void setWarnings(RunWarnings warnings) { record_.warnings = std::move(warnings); }
    double elapsedMs() const { return clock_() - originMs_; }
    // Time the moves written so far take on the drive from now.
    double bufferedMs() const;
    // The last move has run and the settle time after it is over.
    bool settled() const;

    int32_t readStatus() override;
    int32_t writeMove(int64_t steps) override;

    // Whether a slice begins with a position read (on by default).
    void setPositionReads(bool on) { positionReads_ = on; }
    // Whether anything is read at all (on by default); off, a started
    // recorder only times the moves, as for the remaining time.
    void setReads(bool on) { reads_ = on; }

    // After a feed: reads until the next feed, due `feedPeriodMs` after this
    // one was due, or until the buffer needs it, whichever is first.
    int sampleBeforeNextFeed(double feedPeriodMs);
    // With nothing left to feed: reads for `sliceMs`.
    int sampleFor(double sliceMs);

private:
    int movesInBuffer(double now) const;
    int sample(int reads, double untilMs);
    void measure(double& estimate, double sampleMs);

    ProfileDrive& drive_;
    ProfileProbe& probe_;
    Clock clock_;
    bool active_ = false;
    bool feeding_ = false;
    bool positionReads_ = true;
    bool reads_ = true;
    double originMs_ = 0;
    double feedStartMs_ = 0;
    double feedDueMs_ = 0;        // when this feed was due
    double nextFeedDueMs_ = -1;   // when the next one is, -1 before the first
    double readShare_ = 1.0;      // of the time until the next feed spent reading
    double lastFullMs_ = -1;      // when a status last showed the buffer full, -1 when not
    double lastMoveStartMs_ = -1; // when the last move written begins to run
    LinkFrameCosts costs_;
    ProfileRecord record_;
    StatusWatch statusWatch_;
};

} // namespace zephan
