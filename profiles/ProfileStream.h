#pragma once
#include "ProfileDrive.h"
#include "ProfileRecord.h"
#include "ProfileState.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

namespace zephan {

class ProfileRunRecording;
class Session;

// One profile run's loop, run on a worker thread while the window holds the
// session's Run lease: a tick of the generator (status, then moves while the
// buffer has room), the staggered live reads with real-time read, the
// recording's reads in the time left, then a sleep until the next feed is
// due. It works on its own copy of the profile state; the window's field
// edits reach it at the start of the next tick.
class ProfileStream {
public:
    using Tick = TickOutcome (*)(ProfileState&, ProfileDrive&);
    using FiguresDue = std::function<void(const ProfileState&)>; // called on the worker

    struct Settings {
        Tick tick = nullptr;
        ProfileKind kind = ProfileKind::Rectangular;
        double feedPeriodMs = 10;
        bool record = false;
    };

    ProfileStream(Session& session, ProfileRunRecording& recording, const ProfileState& state, Settings settings,
                  FiguresDue figuresDue);

    // The worker's body: returns when the run ended by itself or stop() was
    // asked.
    void run();

    // From the window's thread, while run() goes on.
    void stop();
    void setRealTimeRead(bool on) { realTimeRead_.store(on); }
    void setCycles(int32_t cycles);
    void setSteps(int32_t steps);
    void setAccel(double accel);
    // Milliseconds until the last move has run; infinite without an end of its
    // own.
    double remainingMs() const { return remainingMs_.load(); }

    // After run() returned.
    const ProfileState& state() const { return state_; }
    bool endedByItself() const { return ended_; }

private:
    struct Edits {
        std::optional<int32_t> cycles, steps;
        std::optional<double> accel;
    };
    void applyEdits();

    Session& session_;
    ProfileRunRecording& recording_;
    ProfileState state_;
    Settings settings_;
    FiguresDue figuresDue_;
    bool ended_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopAsked_ = false; // under mutex_
    Edits edits_;            // under mutex_
    std::atomic<bool> realTimeRead_{false};
    std::atomic<double> remainingMs_;
};

} // namespace zephan
