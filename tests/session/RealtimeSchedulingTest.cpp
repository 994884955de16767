// A run's worker asks for real-time scheduling: it falls back cleanly where
// the system refuses and says why, and where it is allowed the worker runs
// under SCHED_FIFO while its body runs.
#include "session/RealtimeScheduling.h"
#include "session/RunWorker.h"
#include "support/WithoutRealtime.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <cstdio>

#include <pthread.h>
#include <sched.h>
#include <sys/capability.h>

namespace zephan {
namespace {

struct ThreadPolicy {
    int policy = -1;
    int priority = -1;
};

ThreadPolicy policyOfThisThread()
{
    ThreadPolicy p;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &p.policy, &param);
    p.priority = param.sched_priority;
    return p;
}

// The process's locked memory.
long lockedKb()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long kb = -1;
    while (status && std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmLck: %ld kB", &kb) == 1) break;
    if (status) std::fclose(status);
    return kb;
}

// What the body of a worker started on RunWorker saw, and what the worker reported.
struct WorkerRun {
    ThreadPolicy seen;
    long lockedKb = -1;
    std::optional<SchedulingOutcome> outcome;
};

WorkerRun runWorker()
{
    QObject owner;
    RunWorker worker;
    WorkerRun run;
    bool ended = false;
    worker.start(
        &owner,
        [&] {
            run.seen = policyOfThisThread();
            run.lockedKb = lockedKb();
        },
        [&] { ended = true; });
    EXPECT_TRUE(worker.wait(10000));
    EXPECT_TRUE(ended);
    run.outcome = worker.scheduling();
    return run;
}

bool realtimeAllowedHere(std::string& why)
{
    rlimit rtprio{};
    getrlimit(RLIMIT_RTPRIO, &rtprio);
    cap_t caps = cap_get_proc();
    cap_flag_value_t nice = CAP_CLEAR;
    if (caps) cap_get_flag(caps, CAP_SYS_NICE, CAP_EFFECTIVE, &nice);
    cap_free(caps);
    why = "neither CAP_SYS_NICE nor an RLIMIT_RTPRIO above 0 here";
    return nice == CAP_SET || rtprio.rlim_cur > 0;
}

TEST(RealtimeScheduling, ARefusedRequestFallsBackAndSaysWhy)
{
    const test::WithoutRealtime refused;
    const WorkerRun run = runWorker();
    ASSERT_TRUE(run.outcome);
    const SchedulingOutcome& outcome = *run.outcome;
    EXPECT_FALSE(outcome.realTime);
    EXPECT_EQ(outcome.priority, 0);
    EXPECT_FALSE(outcome.memoryLocked) << "no memory locked for a run that did not get real-time";
    EXPECT_EQ(outcome.whyNot, "real-time not allowed: RLIMIT_RTPRIO is 0 and no CAP_SYS_NICE");
    EXPECT_EQ(run.seen.policy, SCHED_OTHER) << "the body ran, as before";
    EXPECT_EQ(schedulingText(outcome), "normal (real-time not allowed: RLIMIT_RTPRIO is 0 and no CAP_SYS_NICE)");
    const std::string warning = schedulingWarning(outcome);
    EXPECT_NE(warning.find("Normal scheduling (real-time not allowed"), std::string::npos) << warning;
    EXPECT_NE(warning.find("README"), std::string::npos) << warning;
}

TEST(RealtimeScheduling, AnAllowedRequestRunsTheWorkerUnderFifo)
{
    std::string why;
    if (!realtimeAllowedHere(why)) GTEST_SKIP() << why;
    const WorkerRun run = runWorker();
    ASSERT_TRUE(run.outcome);
    const SchedulingOutcome& outcome = *run.outcome;
    // A container may refuse even root: then the fallback is all there is to see.
    if (!outcome.realTime) GTEST_SKIP() << "the system refused: " << outcome.whyNot;
    EXPECT_EQ(run.seen.policy, SCHED_FIFO);
    EXPECT_EQ(run.seen.priority, outcome.priority);
    EXPECT_GE(outcome.priority, 1);
    EXPECT_LE(outcome.priority, RunRealtimePriority);
    EXPECT_TRUE(schedulingWarning(outcome).empty());
    EXPECT_EQ(schedulingText(outcome).rfind("real-time (SCHED_FIFO, priority ", 0), 0u) << schedulingText(outcome);
    EXPECT_EQ(policyOfThisThread().policy, SCHED_OTHER) << "the session's thread keeps its scheduling";
}

// The memory lock is the run's: held while its body runs, gone after it.
TEST(RealtimeScheduling, MemoryLockedForTheRunIsUnlockedAfterIt)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer turns mlockall into a call that locks nothing and reports success";
#endif
    ASSERT_EQ(lockedKb(), 0);
    const WorkerRun run = runWorker();
    ASSERT_TRUE(run.outcome);
    if (!run.outcome->memoryLocked) GTEST_SKIP() << "no memory lock here: " << run.outcome->whyNot;
    EXPECT_GT(run.lockedKb, 0);
    EXPECT_EQ(lockedKb(), 0);
}

} // namespace
} // namespace zephan
