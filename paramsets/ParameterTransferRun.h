#pragma once
#include "paramsets/ParameterTransfer.h"
#include "session/Lease.h"
#include "session/RunWorker.h"

#include <QObject>

#include <atomic>
#include <vector>

namespace zephan {

class Session;

// One parameter transfer on the session's lease, without widgets: a set read
// from a drive, or changes written to it, on a worker thread of its own. It
// takes the Run lease at its start and gives it back after its last frame;
// the window's parameter-set commands and zephanctl's params command start
// it, wait for its end (a few dozen frames) and say what it reports.
class ParameterTransferRun : public QObject {
    Q_OBJECT
public:
    static inline const QString Client = QStringLiteral("parameter transfer"); // the lease's holder

    explicit ParameterTransferRun(Session& session, QObject* parent = nullptr);
    ~ParameterTransferRun() override;

    // Each takes the Run lease (refused: false, the session says who holds
    // it and nothing goes on the wire), announces started() and begins.
    // Reads the set of the drive on `axis`.
    bool startRead(int32_t axis);
    // Writes `changes` to the drive of `model` on `axis` and reads them back.
    bool startWrite(int32_t axis, int32_t model, std::vector<ParameterChange> changes);

    bool isRunning() const { return worker_.running(); }
    // Stops before the next register (the frame under way completes);
    // finished() has been emitted when it returns.
    void stop();
    // Waits up to `ms` for the end (-1: for ever); true once the transfer
    // has ended and finished() was emitted.
    bool waitFor(int ms) { return worker_.wait(ms); }

    // After finished(): the set read, or the report of the writes.
    const ParameterSetResult& readResult() const { return read_; }
    const WriteReport& writeReport() const { return written_; }

signals:
    // The lease is held; the first frame goes out next.
    void started();
    // From the worker, before each register: `done` of `total` are through.
    void progress(int done, int total);
    // On the session's thread, after the lease was given back.
    void finished();

private:
    bool start(const std::function<void(SpiLink&, const TransferStep&)>& work);

    Session& session_;
    Lease lease_;
    RunWorker worker_;
    std::atomic<bool> stopAsked_{false};
    ParameterSetResult read_; // written by the worker, read after it ended
    WriteReport written_;     // likewise
};

} // namespace zephan
