/*
 * Runs one read or write of parameters on a worker thread while holding the session's lease. Both
 * start methods wrap their transfer in a function and pass it to a common start, which takes the
 * lease, clears the old results and launches the worker. An atomic flag carries a stop request to
 * the worker, which looks at it before each register.
 */
#include "paramsets/ParameterTransferRun.h"

#include "session/Session.h"

namespace zephan {

ParameterTransferRun::ParameterTransferRun(Session& session, QObject* parent) : QObject(parent), session_(session)
{
    // The program's end waits for the transfer to stop and the link to come back.
    connect(&session_, &Session::closing, this, &ParameterTransferRun::stop);
}

ParameterTransferRun::~ParameterTransferRun() { stop(); }

bool ParameterTransferRun::startRead(int32_t axis)
{
    return start([this, axis](SpiLink& link, const TransferStep& step) { read_ = readParameterSet(link, axis, step); });
}

bool ParameterTransferRun::startWrite(int32_t axis, int32_t model, std::vector<ParameterChange> changes)
{
    return start([this, axis, model, changes = std::move(changes)](SpiLink& link, const TransferStep& step) {
        written_ = writeParameterChanges(link, axis, model, changes, step);
    });
}

bool ParameterTransferRun::start(const std::function<void(SpiLink&, const TransferStep&)>& work)
{
    // Refused while any run holds the link, this one's own included.
    Lease lease = session_.acquire(Client, LeaseKind::Run);
    if (!lease) return false;
    lease_ = std::move(lease);
    // Cleared only once the lease is held, so a refused start leaves the previous results
    // readable.
    read_ = {};
    written_ = {};
    stopAsked_ = false;
    emit started();
    // `work` is captured by copy, because the reference ends when this function returns while the
    // worker goes on.
    worker_.start(
        this,
        [this, work] {
            lease_.bindToCurrentThread();
            work(lease_.link(), [this](int done, int total) {
                emit progress(done, total);
                return !stopAsked_.load();
            });
        },
        [this] {
            lease_.release();
            emit finished();
        });
    return true;
}

void ParameterTransferRun::stop()
{
    if (!isRunning()) return;
    stopAsked_ = true;
    // The flag alone interrupts nothing under way, so the wait lasts until the worker reaches its
    // next check or its end.
    waitFor(-1);
}

} // namespace zephan
