#pragma once
// The calling thread as an ordinary user's: CAP_SYS_NICE out of its effective
// capabilities and the process's soft RLIMIT_RTPRIO at 0, so a request for
// real-time scheduling is refused, as root too. Threads started meanwhile
// from this one inherit it. Both come back at the end (the capability stays
// permitted, the hard limit as it was).
#include <sys/resource.h>

namespace zephan::test {

class WithoutRealtime {
public:
    WithoutRealtime();
    ~WithoutRealtime();
    WithoutRealtime(const WithoutRealtime&) = delete;
    WithoutRealtime& operator=(const WithoutRealtime&) = delete;

private:
    rlimit rtprio_{};
    bool hadNice_ = false;
};

// For a child process between fork and exec: root gets its capabilities
// back at exec, so CAP_SYS_NICE leaves the bounding set (where the process
// may drop it), and the soft RLIMIT_RTPRIO is 0.
void refuseRealtimeAcrossExec();

} // namespace zephan::test
