// The lease is the only way to the link: a transaction from a thread that
// does not hold the current lease never reaches the wire and is counted.
#include "session/Session.h"
#include "support/RecordingLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace zephan::test {
namespace {

// Runs one read and one write of `link` on a thread of its own.
std::vector<int32_t> fromAnotherThread(SpiLink& link)
{
    std::vector<int32_t> reads;
    std::thread other([&] {
        reads.push_back(link.read(4, 40));
        link.write(4, 48, 100);
    });
    other.join();
    return reads;
}

TEST(LeaseGuard, OnlyTheThreadHoldingTheLeaseReachesTheWire)
{
    RecordingLink wire;
    wire.set(4, 17, 7);
    Session session(wire);
    session.leaseGuard().setFatalInDebug(false); // refused on purpose here
    session.open(Session::Poll::Off);

    {
        const Lease held = session.acquire("window", LeaseKind::Handler);
        SpiLink& link = held.link();
        EXPECT_EQ(link.read(4, 17), 7) << "the holder's own thread gets through";
        EXPECT_EQ(fromAnotherThread(link), std::vector<int32_t>{0}) << "a second thread beside the holder";
        EXPECT_EQ(session.refusedTransactions(), 2);

        // A run hands the lease to its worker: from then on the worker alone.
        std::thread worker([&] {
            held.bindToCurrentThread();
            link.write(4, 48, 20);
        });
        worker.join();
        link.write(4, 42, 0);
        EXPECT_EQ(session.refusedTransactions(), 3) << "the session's thread, once the worker has it";
    }
    // Given back: nobody may transact, whoever kept the reference.
    Lease next = session.acquire("poll", LeaseKind::Poll);
    SpiLink& kept = next.link();
    next.release();
    kept.write(4, 21, 1);
    EXPECT_EQ(kept.read(4, 56), 0);
    EXPECT_EQ(session.refusedTransactions(), 5);
    EXPECT_EQ(wire.log(), (std::vector<std::string>{"open", "R17", "W48=20"})) << "nothing refused went on the wire";
}

TEST(LeaseGuard, TheWritePathWritesUnderItsOwnLeaseOrTheCallersAndNeverDuringARun)
{
    RecordingLink wire;
    Session session(wire);
    session.leaseGuard().setFatalInDebug(false);
    session.open(Session::Poll::Off);
    session.reloadDone();

    EXPECT_TRUE(session.writeRegister(0, 5)) << "a lease of its own";
    EXPECT_FALSE(session.leased());
    {
        const Lease handler = session.acquire("mode pick", LeaseKind::Handler);
        EXPECT_TRUE(session.changeRegister(21, [](int32_t v) { return v | 8; })) << "the caller's lease";
        EXPECT_TRUE(session.leased());
    }
    {
        const Lease run = session.acquire("step response", LeaseKind::Run);
        std::atomic<bool> written{true};
        std::thread worker([&] { written = session.writeRegister(2, 1); });
        worker.join();
        EXPECT_FALSE(written) << "a run holds the link";
        EXPECT_FALSE(session.writeRegister(2, 1)) << "the run's owner thread, without a handler of its own";
    }
    session.requestReload();
    EXPECT_FALSE(session.writeRegister(2, 1)) << "no write while a reload is pending";
    EXPECT_EQ(wire.log(), (std::vector<std::string>{"open", "W0=5", "R21", "W21=8"}));
    EXPECT_EQ(session.unsaved().registers(session.axis()), (std::set<int32_t>{0, 21}));
    EXPECT_EQ(session.refusedTransactions(), 0) << "refusals of the write path are no stray transactions";
}

} // namespace
} // namespace zephan::test
