#pragma once
// Real-time scheduling for a run's worker: a step capture or a profile feed
// that the machine's other work pre-empts leaves gaps in the samples and lets
// the drive's move buffer run dry. Where the system allows it (RLIMIT_RTPRIO
// above 0, or CAP_SYS_NICE) the calling thread runs under SCHED_FIFO at a
// modest priority, and the process's memory is locked while it does (where
// RLIMIT_MEMLOCK is unlimited, or with CAP_IPC_LOCK); otherwise the thread
// runs as before and the outcome says why.
#include <string>

namespace zephan {

// Below the kernel's threaded interrupt handlers (50), so the port's driver
// still runs; above every normal thread.
inline constexpr int RunRealtimePriority = 20;

struct SchedulingOutcome {
    bool realTime = false;
    int priority = 0; // SCHED_FIFO priority; 0 when normal
    bool memoryLocked = false;
    std::string whyNot; // why not real-time, or why the memory is not locked; empty when it got both
};

// Asks for real-time scheduling of the calling thread at construction; the
// memory lock ends with the object. The thread's scheduling ends with the
// thread (a run's worker is a thread of its own).
class RealtimeScheduling {
public:
    RealtimeScheduling();
    ~RealtimeScheduling();
    RealtimeScheduling(const RealtimeScheduling&) = delete;
    RealtimeScheduling& operator=(const RealtimeScheduling&) = delete;

    const SchedulingOutcome& outcome() const { return outcome_; }

private:
    SchedulingOutcome outcome_;
};

// The kernel stalls a real-time thread that leaves it no time for 50 ms in
// every second (sched_rt_runtime_us); a bit-banging worker that reads back to
// back would get such a gap each second. So a real-time thread that has kept
// the processor for most of the last RealtimeBusyNs rests RealtimeRestNs
// before its next transaction: short gaps often instead of a long one.
// Nothing on any other thread.
inline constexpr long RealtimeBusyNs = 4'500'000;
inline constexpr long RealtimeRestNs = 300'000;
void restIfRealtimeBusy();

// "real-time (SCHED_FIFO, priority 20, memory locked)", "normal (real-time
// not allowed: RLIMIT_RTPRIO is 0 and no CAP_SYS_NICE)".
std::string schedulingText(const SchedulingOutcome& outcome);
// The windows' status line: "Scheduling: " and the text.
std::string schedulingLine(const SchedulingOutcome& outcome);

// The run's warning when it fell back to normal scheduling; empty when it
// ran real-time.
std::string schedulingWarning(const SchedulingOutcome& outcome);

} // namespace zephan
