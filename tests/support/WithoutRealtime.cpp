/*
 * Takes away a thread's means of getting real-time scheduling, either for an object's lifetime or
 * in a child about to exec.
 */
#include "support/WithoutRealtime.h"

#include <sys/capability.h>
#include <sys/prctl.h>

namespace zephan::test {

namespace {

// Returns whether the capability was effective before; only the effective set changes, so a
// permitted one can be raised again.
bool setNice(cap_flag_value_t value)
{
    cap_t caps = cap_get_proc();
    if (!caps) return false;
    cap_flag_value_t had = CAP_CLEAR;
    cap_get_flag(caps, CAP_SYS_NICE, CAP_EFFECTIVE, &had);
    const cap_value_t nice[] = {CAP_SYS_NICE};
    cap_set_flag(caps, CAP_EFFECTIVE, 1, nice, value);
    cap_set_proc(caps);
    cap_free(caps);
    return had == CAP_SET;
}

} // namespace

WithoutRealtime::WithoutRealtime()
{
    getrlimit(RLIMIT_RTPRIO, &rtprio_);
    rlimit none = rtprio_;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_RTPRIO, &none);
    hadNice_ = setNice(CAP_CLEAR);
}

WithoutRealtime::~WithoutRealtime()
{
    // Raised only if it was there before, so a thread without it gains nothing.
    if (hadNice_) setNice(CAP_SET);
    setrlimit(RLIMIT_RTPRIO, &rtprio_);
}

void refuseRealtimeAcrossExec()
{
    prctl(PR_CAPBSET_DROP, CAP_SYS_NICE, 0, 0, 0);
    rlimit limit{};
    getrlimit(RLIMIT_RTPRIO, &limit);
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_RTPRIO, &limit);
}

} // namespace zephan::test
