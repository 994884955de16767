// The real program on a parallel port through the real ppdev backend: the
// ppdev shim serves the port from the virtual drive bench, or refuses it as
// a port held by another program or one without rights.
#include "support/ZephanProcess.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace zephan::test {
namespace {

std::vector<TraceEntry> frames(const std::vector<TraceEntry>& trace)
{
    std::vector<TraceEntry> out;
    for (const TraceEntry& f : trace)
        if (f.kind == 'R' || f.kind == 'S') out.push_back(f);
    return out;
}

TEST(ZephanOnPpdev, IdentifiesAndPollsTheBenchsDrive)
{
    PortShim shim({.benchOptions = QStringLiteral("axis4=6303/5")});
    ZephanProcess zephan(shim);
    ASSERT_TRUE(zephan.started());
    // The identity, the reload, then whole polls.
    const bool polled = QTest::qWaitFor([&] { return frames(zephan.trace()).size() >= 40; }, 30000);
    EXPECT_TRUE(polled) << "only " << frames(zephan.trace()).size() << " frames";
    zephan.stop();

    const std::vector<TraceEntry> seen = frames(zephan.trace());
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0].axis, 4);
    EXPECT_EQ(seen[0].reg, 56);
    EXPECT_EQ(seen[0].value, 6303);
    EXPECT_EQ(seen[1].reg, 18);
    EXPECT_EQ(seen[1].value, 5);
    size_t statusFrames = 0;
    for (const TraceEntry& f : seen) statusFrames += f.kind == 'S';
    EXPECT_GE(statusFrames, 2u) << "the poll did not run on";

    const std::vector<std::string> calls = shim.calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0], "open");
    EXPECT_EQ(calls[1], "claim");
    EXPECT_EQ(calls[2].rfind("registers ", 0), 0u) << calls[2];
    EXPECT_EQ(calls[3], "release");
    EXPECT_EQ(calls[4], "close");
    EXPECT_FALSE(zephan.standardError().contains(QLatin1String("kelvaport"))) << zephan.standardError().toStdString();
}

// A port another program holds, and one without rights: one line on stderr
// naming the device, the system's reason and what to do; the program runs
// on with no drive found.
TEST(ZephanOnPpdev, AnUnusablePortGivesOneClearLine)
{
    struct Case {
        PortShimSetup setup;
        int error;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {{.claimErrno = EBUSY}, EBUSY, {"open", "claim failed", "close"}},
        {{.openErrno = EACCES}, EACCES, {"open failed"}},
    };
    for (const Case& c : cases) {
        const std::string reason = std::strerror(c.error);
        SCOPED_TRACE(reason);
        PortShim shim(c.setup);
        ZephanProcess zephan(shim);
        ASSERT_TRUE(zephan.started());
        // Until the program has made every call on the port it will make.
        EXPECT_TRUE(QTest::qWaitFor([&] { return shim.calls() == c.calls; }, 20000));
        zephan.stop();
        const QString err = zephan.standardError();

        // Qt may say things of its own there; one line is about the port.
        const QStringList lines = err.split('\n').filter(PortShim::device());
        ASSERT_EQ(lines.size(), 1) << err.toStdString();
        const std::string text = lines.front().toStdString();
        const size_t at = text.find(reason);
        ASSERT_NE(at, std::string::npos) << text;
        // What to do comes after the reason.
        EXPECT_GE(text.size() - (at + reason.size()), 20u) << text;
        EXPECT_TRUE(frames(zephan.trace()).empty()) << "a frame reached the bench";
        EXPECT_EQ(shim.calls(), c.calls);
    }
}

} // namespace
} // namespace zephan::test
