#pragma once
#include "ProfileRecorder.h"

#include <QObject>

class QTimer;

namespace zephan {

class ProfileRunPane;
class SpiProfileDrive;
struct ProfileState;
struct TuningContext;

// Records the runs of the test profile window into its run pane: the ticks
// (on the run's worker thread) write their moves through drive() and hand
// over the rest of their time with sampleBeforeNextFeed(); a run that ends by itself is recorded on until the drive
// has run its last move and settled (reads only, the main poll runs
// meanwhile); STOP ends the recording at once. Without the pane's option a
// run shows its line but records nothing.
class ProfileRunRecording : public QObject {
    Q_OBJECT
public:
    ProfileRunRecording(const TuningContext& context, SpiProfileDrive& drive, ProfileRunPane& pane,
                        ProfileRecorder::Clock clock, QObject* parent = nullptr);

    ProfileDrive& drive() { return recorder_; }
    const ProfileRecorder& recorder() const { return recorder_; }

    void runStarted(ProfileKind kind, const ProfileState& state);
    // On the run's thread, after a tick's feed: reads until the next feed,
    // due `feedPeriodMs` after this one was. With real-time read the main
    // window reads the position (one read in twelve ticks, as it shows it),
    // so the recording reads errors only.
    void sampleBeforeNextFeed(double feedPeriodMs, bool realTimeRead);
    // On the run's thread: until the last move has run (infinite for a run
    // without an end of its own).
    double remainingMs(ProfileKind kind, const ProfileState& state) const;
    // On the window's thread, while the run streams.
    void showProgress(double remainingMs);
    bool recordingWanted() const;
    void runEnded();
    void runStopped();

private:
    void settleTick();
    void finish();

    const TuningContext& context_;
    ProfileRunPane& pane_;
    ProfileRecorder recorder_;
    QTimer* settleTimer_ = nullptr;
    bool running_ = false;
};

} // namespace zephan
