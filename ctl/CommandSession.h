#pragma once
#include "session/Lease.h"
#include "session/Session.h"

#include <memory>
#include <string>

namespace zephan {
class SpiLink;
}

namespace zephan::ctl {

// The port driver's line without its own name: the device (or the bench's
// state file), the reason and the fix.
std::string portFailure(std::string text);

// The session of one zephanctl command, without a poll. It opens at the first
// use, so a usage error touches no port (and a signal come before it, none);
// a port that cannot be opened fails the command with its cause. Register commands transact under the
// command's own lease, taken at the first transaction; a run (step, profile)
// takes the session's lease itself, so the command gives its own back first.
class CommandSession {
public:
    explicit CommandSession(SpiLink& link) : owned_(std::make_unique<Session>(link)), session_(*owned_) {}
    // A command beside others on a session opened elsewhere (a window's): it
    // neither opens nor closes it, and finds the link busy when another
    // holds it.
    explicit CommandSession(Session& shared) : session_(shared), opened_(true) {}
    ~CommandSession() { close(); }

    // The link under the command's lease; a link held by another fails the
    // command before it transacts.
    SpiLink& link();
    // The session for a run on `axis`, with the command's lease given back.
    Session& forRun(int32_t axis);
    bool opened() const { return opened_; }
    void close();

private:
    Session& openSession();

    std::unique_ptr<Session> owned_;
    Session& session_;
    Lease lease_;
    bool opened_ = false;
};

} // namespace zephan::ctl
