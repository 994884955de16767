#include "Interruption.h"

#include <csignal>
#include <initializer_list>

namespace zephan::ctl {

namespace {

volatile std::sig_atomic_t caught = 0;

void onSignal(int)
{
    caught = 1;
}

} // namespace

void catchInterruptions()
{
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a waiting read returns
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &action, nullptr);
}

bool interrupted()
{
    return caught != 0;
}

} // namespace zephan::ctl
