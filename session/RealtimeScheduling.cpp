#include "session/RealtimeScheduling.h"

#include <sys/capability.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zephan {

namespace {

// The real-time thread's share: where its last rest (or its start) was.
thread_local bool realtimeThread = false;
thread_local long cpuMarkNs = 0;
thread_local long wallMarkNs = 0;

long clockNs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1'000'000'000L + t.tv_nsec;
}

void markShare()
{
    cpuMarkNs = clockNs(CLOCK_THREAD_CPUTIME_ID);
    wallMarkNs = clockNs(CLOCK_MONOTONIC);
}

// In the calling thread's effective set (capabilities are per thread).
bool hasCapability(cap_value_t capability)
{
    cap_t caps = cap_get_proc();
    if (!caps) return false;
    cap_flag_value_t value = CAP_CLEAR;
    cap_get_flag(caps, capability, CAP_EFFECTIVE, &value);
    cap_free(caps);
    return value == CAP_SET;
}

rlim_t softLimit(int resource)
{
    rlimit limit{};
    return getrlimit(resource, &limit) == 0 ? limit.rlim_cur : 0;
}

std::string limitText(rlim_t limit, const char* unit)
{
    return limit == RLIM_INFINITY ? std::string("unlimited") : std::to_string(limit) + unit;
}

SchedulingOutcome requestFifo()
{
    SchedulingOutcome outcome;
    const rlim_t rtprio = softLimit(RLIMIT_RTPRIO);
    const int allowed =
        hasCapability(CAP_SYS_NICE) ? RunRealtimePriority : int(std::min<rlim_t>(RunRealtimePriority, rtprio));
    if (allowed < 1) {
        outcome.whyNot = "real-time not allowed: RLIMIT_RTPRIO is " + limitText(rtprio, "") + " and no CAP_SYS_NICE";
        return outcome;
    }
    sched_param param{};
    param.sched_priority = allowed;
    if (const int error = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param)) {
        outcome.whyNot = std::string("real-time refused by the system: ") + std::strerror(error);
        return outcome;
    }
    outcome.realTime = true;
    outcome.priority = allowed;
    return outcome;
}

} // namespace

RealtimeScheduling::RealtimeScheduling() : outcome_(requestFifo())
{
    if (!outcome_.realTime) return;
    realtimeThread = true;
    markShare();
    // Locking every page the process maps now and later is safe only
    // without a bound: under one, a later allocation beyond it would fail.
    // On fault: pages are locked as they are used, not all mapped in now.
    const rlim_t memlock = softLimit(RLIMIT_MEMLOCK);
    if (memlock != RLIM_INFINITY && !hasCapability(CAP_IPC_LOCK)) {
        outcome_.whyNot = "memory not locked: RLIMIT_MEMLOCK is " + limitText(memlock / 1024, " KiB");
        return;
    }
    if (mlockall(MCL_CURRENT | MCL_FUTURE | MCL_ONFAULT) != 0) {
        outcome_.whyNot = std::string("memory not locked: ") + std::strerror(errno);
        return;
    }
    outcome_.memoryLocked = true;
}

RealtimeScheduling::~RealtimeScheduling()
{
    realtimeThread = false;
    if (outcome_.memoryLocked) munlockall();
}

void restIfRealtimeBusy()
{
    if (!realtimeThread) return;
    const long wallNs = clockNs(CLOCK_MONOTONIC) - wallMarkNs;
    if (wallNs < RealtimeBusyNs) return;
    // Most of the time on the processor: rest. Less: it slept by itself.
    if (clockNs(CLOCK_THREAD_CPUTIME_ID) - cpuMarkNs > wallNs * 8 / 10) {
        const timespec rest{0, RealtimeRestNs};
        nanosleep(&rest, nullptr);
    }
    markShare();
}

std::string schedulingText(const SchedulingOutcome& outcome)
{
    if (!outcome.realTime) return "normal (" + outcome.whyNot + ")";
    const std::string fifo = "real-time (SCHED_FIFO, priority " + std::to_string(outcome.priority);
    return fifo + (outcome.memoryLocked ? ", memory locked)" : "; " + outcome.whyNot + ")");
}

std::string schedulingLine(const SchedulingOutcome& outcome) { return "Scheduling: " + schedulingText(outcome); }

std::string schedulingWarning(const SchedulingOutcome& outcome)
{
    if (outcome.realTime) return {};
    return "Normal scheduling (" + outcome.whyNot +
           "): other work on the machine can delay the samples and the moves; the README tells how to allow "
           "real-time scheduling.";
}

} // namespace zephan
