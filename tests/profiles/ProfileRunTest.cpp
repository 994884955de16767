// The profile run of the session on its own: the lease from the start to its
// last frame, and a run that can write no move ends at its stall limit.
#include "profiles/ProfileRun.h"
#include "ProfileFakes.h"
#include "profiles/RectangularProfile.h"
#include "profiles/SinusoidalProfile.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zephan::test {
namespace {

ProfileRun::Settings rectangular(int32_t cycles, double stallLimitMs)
{
    ProfileRun::Settings settings;
    settings.tick = rectangularTick;
    settings.kind = ProfileKind::Rectangular;
    settings.state.ProfileCycles = cycles;
    settings.state.StepsPerLoop = 20;
    settings.record = false;
    settings.stallLimitMs = stallLimitMs;
    return settings;
}

TEST(ProfileRun, ABufferThatNeverShowsRoomEndsTheRunAtItsStallLimitWithoutAMove)
{
    struct Case {
        const char* name;
        int capacity;
        double stallLimitMs;
        bool stalls;
    };
    for (const Case c : {Case{"no room ever", 0, 60, true}, Case{"room: the run ends by itself", 1000, 60, false}}) {
        FakeBufferLink link(c.capacity);
        Session session(link);
        session.open(Session::Poll::Off);
        session.context().CurrentAxis = 4;
        ProfileRun run(session);
        ASSERT_TRUE(run.start(rectangular(c.stalls ? 1000 : 5, c.stallLimitMs))) << c.name;
        EXPECT_TRUE(session.running()) << c.name;
        ASSERT_TRUE(run.waitFor(5000)) << c.name << ": the run did not end";
        EXPECT_EQ(run.stalled(), c.stalls) << c.name;
        EXPECT_EQ(run.endedByItself(), !c.stalls) << c.name;
        EXPECT_FALSE(session.leased()) << c.name << ": the link is given back";
        EXPECT_EQ(link.moves.size(), c.stalls ? 0u : 5u) << c.name;
        EXPECT_EQ(session.refusedTransactions(), 0) << c.name;
    }
}

// The record says where the axis stood before the first feed and after the
// settle, read under the run's lease, and keeps what the run had in force.
TEST(ProfileRun, ARecordedRunReadsThePositionBeforeItsFirstFeedAndAfterItsSettle)
{
    FakeBufferLink link;
    link.startPosition = 500;
    Session session(link);
    session.open(Session::Poll::Off);
    session.context().CurrentAxis = 3;
    session.context().DriveModel = 6301;
    session.context().LoopPeriodTicks = 5000;
    session.context().InterpolPoints = 4;
    ProfileRun run(session);
    ProfileRun::Settings settings = rectangular(5, 0);
    settings.record = true;
    ASSERT_TRUE(run.start(settings));
    ASSERT_TRUE(run.waitFor(5000));

    const ProfileRecord& record = run.record();
    EXPECT_EQ(record.positionBefore, 500);
    EXPECT_EQ(record.positionAfter, 600);
    EXPECT_FALSE(record.stopped);
    EXPECT_EQ(record.axis, 3);
    EXPECT_EQ(record.driveModel, 6301);
    EXPECT_EQ(record.planned.ProfileCycles, 5);
    EXPECT_EQ(record.planned.StepsPerLoop, 20);
    const auto firstFeed = std::find(link.log.begin(), link.log.end(), "R17");
    const auto lastMove = std::find(link.log.rbegin(), link.log.rend(), "W48:20");
    ASSERT_NE(firstFeed, link.log.end());
    EXPECT_EQ(std::count(link.log.begin(), firstFeed, "R72"), 3 + 1)
        << "the three looks at rest, then once for the record, before the first feed";
    const auto lastPosition = std::find(link.log.rbegin(), link.log.rend(), "R72");
    const auto lastError = std::find(link.log.rbegin(), link.log.rend(), "R40");
    EXPECT_LT(lastPosition, lastError) << "read after the settle's last error read";
    // The five moves went out back to back, each after the status that allowed it.
    const auto firstMove = std::find(link.log.begin(), link.log.end(), "W48:20");
    EXPECT_EQ(std::vector<std::string>(firstMove, lastMove.base()),
              (std::vector<std::string>{"W48:20", "R17", "W48:20", "R17", "W48:20", "R17", "W48:20", "R17", "W48:20"}));
    EXPECT_EQ(session.refusedTransactions(), 0);
}

TEST(ProfileRun, ARunWithoutAStallLimitWaitsForRoomUntilStopped)
{
    FakeBufferLink link(0);
    Session session(link);
    session.open(Session::Poll::Off);
    ProfileRun run(session);
    ASSERT_TRUE(run.start(rectangular(1000, 0)));
    EXPECT_FALSE(run.waitFor(150)) << "the window's runs wait for room as long as the person lets them";
    run.stop();
    EXPECT_FALSE(run.isRunning());
    EXPECT_FALSE(run.stalled());
    EXPECT_FALSE(session.leased());
}

} // namespace
} // namespace zephan::test
