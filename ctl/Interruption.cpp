#include "ctl/Interruption.h"

#include "ctl/CommandError.h"

#include <atomic>
#include <csignal>
#include <initializer_list>

namespace zephan::ctl {

namespace {

// Lock-free, so the handler may set it and any thread read it.
std::atomic<bool> caught{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void onSignal(int) { caught.store(true); }

} // namespace

void catchInterruptions()
{
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a waiting read returns
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

bool interrupted() { return caught.load(); }

void stopIfInterrupted()
{
    if (interrupted()) throw CommandError(ExitFailure, "stopped by a signal");
}

} // namespace zephan::ctl
