#include "Session.h"

#include "DriveRegisterMap.h"
#include "SpiLink.h"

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

void Lease::release()
{
    if (Session* session = session_) {
        session_ = nullptr;
        session->release();
    }
}

Session::Session(SpiLink& link, QObject* parent) : QObject(parent), link_(link), pollTimer_(new QTimer(this))
{
    pollTimer_->setObjectName(QStringLiteral("Timer1"));
    // A coarse timer may fire up to 5 % early; the poll's period is a promise.
    pollTimer_->setTimerType(Qt::PreciseTimer);
    pollTimer_->setInterval(PollIntervalConnectedMs);
    connect(pollTimer_, &QTimer::timeout, this, &Session::pollDue);
}

Session::~Session() = default;

void Session::open()
{
    link_.open();
    open_ = true;
    setReloadPending(true);
    context_.CurrentAxis = StartAxis;
    pollTimer_->start(PollIntervalConnectedMs);
}

void Session::close()
{
    if (closed_) return;
    emit closing(); // runs end here and give their leases back
    closed_ = true;
    pollTimer_->stop();
    if (open_) link_.close();
}

void Session::setAxis(int32_t axis)
{
    if (axis != context_.CurrentAxis) unsaved_.forget(); // they belong to the axis left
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
    if (pending) emit reloadRequested();
}

bool Session::polling() const { return pollTimer_->isActive(); }
void Session::setPollInterval(int ms) { pollTimer_->setInterval(ms); }

Lease Session::acquire(const QString& client, LeaseKind kind)
{
    if (closed_ || leased()) {
        emit startRefused(client, closed_ ? QStringLiteral("closed") : holder_);
        return {};
    }
    holder_ = client;
    holderKind_ = kind;
    if (kind != LeaseKind::Poll) pollTimer_->stop();
    emit leaseTaken(client, kind);
    if (kind == LeaseKind::Run) emit runningChanged(true);
    return Lease(this);
}

void Session::release()
{
    const QString client = holder_;
    const LeaseKind kind = holderKind_;
    holder_.clear();
    holderKind_ = LeaseKind::Poll;
    if (kind != LeaseKind::Poll && isOpen()) pollTimer_->start();
    if (kind == LeaseKind::Run) emit runningChanged(false);
    emit leaseReleased(client, kind);
}

void Session::clearPeakErrors()
{
    link_.write(context_.CurrentAxis, RegPeakErrorCW, 0);
    link_.write(context_.CurrentAxis, RegPeakErrorCCW, 0);
    emit peakErrorsCleared();
}

Session::LiveRead Session::refreshOnRun()
{
    constexpr int PositionCall = 4, FollowingErrorCall = 8, FiguresCall = 12;
    ++runRefreshCount_;
    if (runRefreshCount_ == PositionCall) {
        emit positionRead(link_.read(context_.CurrentAxis, RegPosition));
        return LiveRead::Position;
    }
    if (runRefreshCount_ == FollowingErrorCall) {
        emit followingErrorRead(link_.read(context_.CurrentAxis, RegFollowingError));
        return LiveRead::FollowingError;
    }
    if (runRefreshCount_ >= FiguresCall) {
        runRefreshCount_ = 0;
        return LiveRead::FiguresDue;
    }
    return LiveRead::None;
}

} // namespace zephan
