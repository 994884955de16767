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
