/*
 * Hands the link to one holder at a time and keeps the poll out of a run's way. acquire() records
 * the holder and admits the calling thread; destroying or releasing the Lease leads back to
 * Session::release(), which undoes both and, after a run, can restart the poll timer.
 * writeRegister() and changeRegister() borrow a Handler lease this thread already holds or take
 * one for the call, then note the register as unsaved.
 */
#include "session/Session.h"

#include "drive/DriveRegisterMap.h"
#include "link/SpiLink.h"

#include <thread>

#include <QTimer>

namespace zephan {

Lease& Lease::operator=(Lease&& other) noexcept
{
    if (this != &other) {
        release();
        session_ = other.session_;
        other.session_ = nullptr;
    }
    return *this;
}

SpiLink& Lease::link() const
{
    Q_ASSERT(session_);
    return session_->guarded_;
}

void Lease::bindToCurrentThread() const
{
    if (session_) session_->guarded_.admit(std::this_thread::get_id());
}

void Lease::release()
{
    if (Session* session = session_) {
        // Cleared before the call, so a slot that releases this same lease again during the
        // session's signals finds it empty.
        session_ = nullptr;
        session->release();
    }
}

Session::Session(SpiLink& link, QObject* parent) : QObject(parent), guarded_(link), pollTimer_(new QTimer(this))
{
    pollTimer_->setObjectName(QStringLiteral("Timer1"));
    // A coarse timer may fire up to 5 % early; the poll's period is a promise.
    pollTimer_->setTimerType(Qt::PreciseTimer);
    pollTimer_->setInterval(PollIntervalConnectedMs);
    connect(pollTimer_, &QTimer::timeout, this, &Session::pollDue);
}

Session::~Session() = default;

void Session::open(Poll poll)
{
    guarded_.open();
    open_ = true;
    setReloadPending(true);
    context_.CurrentAxis = StartAxis;
    polls_ = poll == Poll::On;
    if (polls_) pollTimer_->start(PollIntervalConnectedMs);
}

void Session::close()
{
    if (closed_) return;
    // While closed_ is still false, a run's release in here may restart the poll timer, so the
    // stop has to come after it.
    emit closing(); // runs end here and give their leases back
    closed_ = true;
    pollTimer_->stop();
    if (open_) guarded_.close();
}

void Session::setAxis(int32_t axis)
{
    context_.CurrentAxis = axis;
    emit axisChanged(axis);
}

void Session::setInterfaceModel(InterfaceModel model)
{
    interface_ = model;
    emit interfaceModelChanged(model);
}

void Session::requestReload() { setReloadPending(true); }
void Session::reloadDone() { setReloadPending(false); }

void Session::setReloadPending(bool pending)
{
    context_.ReloadPending = pending;
    // Emitted on each request, even when a reload was pending already.
    if (pending) emit reloadRequested();
}

bool Session::polling() const { return pollTimer_->isActive(); }
void Session::setPollInterval(int ms) { pollTimer_->setInterval(ms); }

Lease Session::acquire(const QString& client, LeaseKind kind)
{
    // A client needs a non-empty name, because leased() judges by holder_ alone.
    if (closed_ || leased()) {
        emit startRefused(client, closed_ ? QStringLiteral("closed") : holder_);
        return {};
    }
    holder_ = client;
    holderKind_ = kind;
    guarded_.admit(std::this_thread::get_id());
    if (kind == LeaseKind::Run) pollTimer_->stop();
    emit leaseTaken(client, kind);
    if (kind == LeaseKind::Run) emit runningChanged(true);
    return Lease(this);
}

void Session::release()
{
    // Copied before the reset, since the signals below still report who held the lease and as
    // what.
    const QString client = holder_;
    const LeaseKind kind = holderKind_;
    holder_.clear();
    holderKind_ = LeaseKind::Poll;
    guarded_.admitNone();
    if (kind == LeaseKind::Run && isOpen() && polls_) pollTimer_->start();
    if (kind == LeaseKind::Run) emit runningChanged(false);
    emit leaseReleased(client, kind);
}

// Leaves `own` empty when the caller's lease serves, so the end of the write releases only a lease
// taken here.
bool Session::ownLeaseFor(Lease& own)
{
    // A handler's own writes (after its question) go under its lease; a run's
    // lease is the run's alone.
    if (heldByThisThread() && holderKind_ == LeaseKind::Handler) return true;
    own = acquire(QStringLiteral("register write"), LeaseKind::Handler);
    return bool(own);
}

bool Session::writeRegister(int32_t reg, int32_t value)
{
    Lease own;
    // The reload is tested first: while one is pending no lease is tried and no startRefused()
    // goes out.
    if (context_.ReloadPending || !ownLeaseFor(own)) return false;
    guarded_.write(context_.CurrentAxis, reg, value);
    unsaved_.noteWritten(context_.CurrentAxis, reg);
    return true;
}

bool Session::changeRegister(int32_t reg, const std::function<int32_t(int32_t)>& change)
{
    Lease own;
    if (context_.ReloadPending || !ownLeaseFor(own)) return false;
    // `change` runs between the read and the write with the lease held, so no other client can
    // acquire it in between.
    guarded_.write(context_.CurrentAxis, reg, change(guarded_.read(context_.CurrentAxis, reg)));
    unsaved_.noteWritten(context_.CurrentAxis, reg);
    return true;
}

void Session::clearPeakErrors()
{
    guarded_.write(context_.CurrentAxis, RegPeakErrorCW, 0);
    guarded_.write(context_.CurrentAxis, RegPeakErrorCCW, 0);
    emit peakErrorsCleared();
}

// Spreads the reads so that a call costs at most one transaction. The count runs from 1 to 12 and
// returns to 0 on the 12th, so the 13th call counts as 1 and the next position read falls on the
// 16th.
Session::LiveRead Session::refreshOnRun()
{
    constexpr int PositionCall = 4, FollowingErrorCall = 8, FiguresCall = 12;
    ++runRefreshCount_;
    if (runRefreshCount_ == PositionCall) {
        emit positionRead(guarded_.read(context_.CurrentAxis, RegPosition));
        return LiveRead::Position;
    }
    if (runRefreshCount_ == FollowingErrorCall) {
        emit followingErrorRead(guarded_.read(context_.CurrentAxis, RegFollowingError));
        return LiveRead::FollowingError;
    }
    if (runRefreshCount_ >= FiguresCall) {
        runRefreshCount_ = 0;
        return LiveRead::FiguresDue;
    }
    return LiveRead::None;
}

} // namespace zephan
