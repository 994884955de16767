// The session's lease: one client at a time, refusals seen and harmless, the
// poll waiting for the last client and never coming back after the close.
#include "session/Session.h"
#include "support/RecordingLink.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephan::test {
namespace {

// Each test runs a real Session on a RecordingLink, whose log shows what reached the wire, and
// counts the session's signals with QSignalSpy. The first test walks a table of client pairs: the
// first takes the lease, the second asks while it is held, and both leases end with their scope.
// The other two follow the session's own life, from open() through the closing signal to close(),
// and the reload flag that open() leaves set. The spies must exist before the calls they count,
// since they miss earlier signals.
struct SecondStart {
    const char* name;
    const char* firstClient;
    LeaseKind first;
    const char* secondClient;
    LeaseKind second;
};

TEST(SessionLease, ASecondStartIsRefusedVisiblyAndThePollResumesOnceAfterTheLastClient)
{
    for (const SecondStart c :
         {SecondStart{"profile + profile", "test profile", LeaseKind::Run, "test profile", LeaseKind::Run},
          SecondStart{"profile + step", "test profile", LeaseKind::Run, "step response", LeaseKind::Run},
          SecondStart{"step during a poll tick", "poll", LeaseKind::Poll, "step response", LeaseKind::Run},
          SecondStart{"poll tick during a run", "step response", LeaseKind::Run, "poll", LeaseKind::Poll},
          SecondStart{"command during a run", "test profile", LeaseKind::Run, "reset drive", LeaseKind::Handler}}) {
        RecordingLink link;
        Session session(link);
        session.open();
        QSignalSpy refused(&session, &Session::startRefused);
        QSignalSpy released(&session, &Session::leaseReleased);
        QSignalSpy running(&session, &Session::runningChanged);
        {
            // Both leases live to the end of this block, so the second is asked for while the
            // first is held. The refused one is destroyed first and must not give back the
            // holder's link.
            Lease first = session.acquire(c.firstClient, c.first);
            ASSERT_TRUE(first) << c.name;
            // Polling goes on under the poll's own lease, but a run's lease stops it until the
            // release.
            EXPECT_EQ(session.polling(), c.first == LeaseKind::Poll) << c.name;
            const Lease second = session.acquire(c.secondClient, c.second);
            EXPECT_FALSE(second) << c.name;
            ASSERT_EQ(refused.count(), 1) << c.name;
            EXPECT_EQ(refused.at(0).at(0).toString(), c.secondClient) << c.name << ": the refused client";
            EXPECT_EQ(refused.at(0).at(1).toString(), c.firstClient) << c.name << ": the holder";
            EXPECT_EQ(session.holder(), c.firstClient) << c.name;
        }
        EXPECT_FALSE(session.leased()) << c.name;
        EXPECT_EQ(released.count(), 1) << c.name << ": the refused start released nothing";
        EXPECT_TRUE(session.polling()) << c.name;
        // A run signals twice, at its start and at its end. With the poll as first client the
        // count stays 0, even though the refused second client was a run.
        EXPECT_EQ(running.count(), c.first == LeaseKind::Run ? 2 : 0) << c.name;
        EXPECT_EQ(link.log(), std::vector<std::string>{"open"}) << c.name << ": leases write nothing";
    }
}

TEST(SessionLease, CloseEndsTheRunFirstThenClosesTheLinkOnceAndThePollStaysStopped)
{
    RecordingLink link;
    Session session(link);
    session.open();
    Lease run = session.acquire("step response", LeaseKind::Run);
    std::vector<std::string> order;
    QObject::connect(&session, &Session::closing, [&] {
        // The last log entry at this moment shows whether the link was still open when the signal
        // came.
        order.push_back("closing, link " + link.log().back());
        run.release(); // as a run's owner does: its stop steps, then the link back
    });
    session.close();
    // A repeated close must neither signal closing again nor log a second "close".
    session.close();
    EXPECT_EQ(order, std::vector<std::string>{"closing, link open"});
    EXPECT_EQ(link.log(), (std::vector<std::string>{"open", "close"}));
    EXPECT_FALSE(session.polling());
    EXPECT_FALSE(session.acquire("test profile", LeaseKind::Run)) << "no start after the close";
}

TEST(SessionLease, ReloadPendingIsWrittenOnlyThroughTheSession)
{
    RecordingLink link;
    Session session(link);
    QSignalSpy requested(&session, &Session::reloadRequested);
    session.open();
    EXPECT_TRUE(session.reloadPending());
    EXPECT_EQ(session.axis(), Session::StartAxis);
    session.reloadDone();
    EXPECT_FALSE(session.context().ReloadPending);
    session.requestReload();
    EXPECT_TRUE(session.reloadPending());
    // One request comes from open() and one from requestReload(); reloadDone() adds none.
    EXPECT_EQ(requested.count(), 2);
    // Qt's default coarse timer may drift by about 5 percent of its interval.
    EXPECT_EQ(session.pollTimer().timerType(), Qt::PreciseTimer);
}

} // namespace
} // namespace zephan::test
