/*
 * Opens the port at first use and hands its link out under one lease, given back before a run and
 * at close.
 */
#include "ctl/CommandSession.h"

#include "ctl/CommandError.h"
#include "ctl/Interruption.h"

namespace zephan::ctl {

std::string portFailure(std::string text)
{
    const std::string driver = "kelvaport: ";
    // Only a leading name goes: "kelvaport: no device" becomes "no device".
    if (text.starts_with(driver)) text.erase(0, driver.size());
    return text;
}

Session& CommandSession::openSession()
{
    if (opened_) return session_;
    stopIfInterrupted();
    // Set before the open, so close() also closes an owned session whose port failed to open.
    opened_ = true;
    session_.open(Session::Poll::Off);
    if (const std::string failure = session_.portOpenError(); !failure.empty())
        throw CommandError(ExitFailure, portFailure(failure) + "; nothing was done");
    return session_;
}

SpiLink& CommandSession::link()
{
    // Later calls skip acquire() while the lease is held.
    if (!lease_) lease_ = openSession().acquire(QStringLiteral("zephanctl"), LeaseKind::Handler);
    if (!lease_)
        throw CommandError(ExitFailure, "the link is busy (" + session_.holder().toStdString() + "): nothing was done");
    return lease_.link();
}

Session& CommandSession::forRun(int32_t axis)
{
    lease_.release();
    openSession().setAxis(axis);
    return session_;
}

void CommandSession::close()
{
    lease_.release();
    if (opened_ && owned_) session_.close();
}

} // namespace zephan::ctl
