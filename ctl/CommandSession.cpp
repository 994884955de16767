#include "CommandSession.h"

namespace zephan::ctl {

Session& CommandSession::openSession()
{
    if (!opened_) session_.open(Session::Poll::Off);
    opened_ = true;
    return session_;
}

SpiLink& CommandSession::link()
{
    if (!lease_) lease_ = openSession().acquire(QStringLiteral("zephanctl"), LeaseKind::Handler);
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
    if (opened_) session_.close();
}

} // namespace zephan::ctl
