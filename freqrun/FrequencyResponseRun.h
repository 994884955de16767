#pragma once
#include "freqresp/SweepSettings.h"
#include "freqrun/FrequencyResponse.h"
#include "session/Lease.h"
#include "session/RunWorker.h"

#include <QObject>

#include <atomic>
#include <optional>

namespace zephan {

class Session;
class SpiLink;

// One frequency sweep on the session's lease, without widgets: on a worker
// thread of its own it reads what the drive runs (gains, loop, supply,
// current limit), sets the interpolation for a 2 to 4 ms effective loop
// when the drive's loop lies outside, streams the stepped sine and reads the
// following error between the feeds, and puts the interpolation back once
// the buffer has played out, also after a stop or a failure. It takes the
// lease at its start and gives it back after its last frame; the window and
// zephanctl start it, show what it announces and stop it.
class FrequencyResponseRun : public QObject {
    Q_OBJECT
public:
    static inline const QString Client = QStringLiteral("frequency response"); // the lease's holder

    struct Settings {
        freqresp::SweepSettings sweep;
        // The effective loop for the sweep; empty: the drive's own when it
        // lies within 2 to 4 ms, else the nearest there.
        std::optional<double> loopMs;
    };

    explicit FrequencyResponseRun(Session& session, QObject* parent = nullptr);
    ~FrequencyResponseRun() override;

    // Takes the Run lease (refused: false, and the session says who holds
    // it), announces started() and starts the worker.
    bool start(const Settings& settings);
    bool isRunning() const;
    // The stop steps, within half a second: the sine ends at its next zero
    // crossing (or the axis slows to rest where that is far), the buffer
    // plays out, the interpolation is put back and read back. finished() has
    // been emitted when it returns.
    void stop();
    // The same steps without waiting for them: finished() follows when they
    // are done (a window stays responsive meanwhile).
    void requestStop();
    // Waits up to `ms` for the end (-1: for ever); true once the run has
    // ended and finished() was emitted.
    bool waitFor(int ms);

    // After finished().
    const FrequencyResponse& response() const { return response_; }

signals:
    // The lease is held; the worker starts next.
    void started();
    // The interpolation was changed for the sweep (the text says so).
    void loopChanged(const QString& note);
    // A point was measured: how many of those planned, and the time so far
    // and in all (estimated).
    void pointMeasured(int done, int planned, double hz, double elapsedMs, double estimatedTotalMs);
    // On the session's thread, after the lease was given back.
    void finished();

private:
    void work(SpiLink& link);
    void finish();

    Session& session_;
    Lease lease_;
    Settings settings_;
    int32_t axis_ = 0;
    FrequencyResponse response_; // written by the worker, read after it ended
    int32_t lastStatus_ = 0;     // likewise
    RunWorker worker_;
    std::atomic<bool> stopAsked_{false};
};

} // namespace zephan
