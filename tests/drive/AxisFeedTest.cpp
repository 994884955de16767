// The feed's transactions on the wire: which register, on which axis, in
// which order, and what it keeps of the status.
#include "drive/AxisFeed.h"
#include "drive/DriveRegisterMap.h"
#include "support/RecordingLink.h"

#include <gtest/gtest.h>

namespace zephan::test {
namespace {

constexpr int32_t AxisUnderTest = 5;

TEST(AxisFeed, StatusReadIsKeptAsTheLastStatus)
{
    RecordingLink link;
    AxisFeed feed(AxisUnderTest, link);
    // Before the first read the last status is 0, so the 0x61 below can only have come from the
    // link.
    EXPECT_EQ(feed.lastStatus(), 0);
    link.set(AxisUnderTest, RegStatus, 0x61);
    EXPECT_EQ(feed.readStatus(), 0x61);
    EXPECT_EQ(feed.lastStatus(), 0x61);
    EXPECT_EQ(link.calls, (std::vector<LinkCall>{{'R', AxisUnderTest, RegStatus, 0x61}}));
}

TEST(AxisFeed, MoveIsSaturatedAndFollowedByAStatusReadKeptAsTheLastStatus)
{
    RecordingLink link;
    AxisFeed feed(AxisUnderTest, link);
    link.set(AxisUnderTest, RegStatus, 0x41);
    // -40000 lies below the lowest move, so the limit itself goes out on the wire. The value
    // returned is the status read after the write, not the move.
    EXPECT_EQ(feed.writeMove(-40000), 0x41);
    EXPECT_EQ(feed.lastStatus(), 0x41);
    EXPECT_EQ(link.calls, (std::vector<LinkCall>{{'W', AxisUnderTest, RegMove, -MoveStepsLimit},
                                                 {'R', AxisUnderTest, RegStatus, 0x41}}));
}

TEST(AxisFeed, FollowingErrorReadLeavesTheLastStatusAlone)
{
    RecordingLink link;
    AxisFeed feed(AxisUnderTest, link);
    link.set(AxisUnderTest, RegStatus, 0x41);
    // Puts 0x41 in place first; the later check would prove little against the initial 0.
    feed.readStatus();
    link.set(AxisUnderTest, RegFollowingError, -12);
    EXPECT_EQ(feed.readFollowingError(), -12);
    EXPECT_EQ(feed.lastStatus(), 0x41);
    // Looks at the last call only, because the status read above is recorded too.
    EXPECT_EQ(link.calls.back(), (LinkCall{'R', AxisUnderTest, RegFollowingError, -12}));
}

} // namespace
} // namespace zephan::test
