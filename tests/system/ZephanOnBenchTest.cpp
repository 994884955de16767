// The real program on the virtual drive bench: started as a user would, with
// the bench's frame trace, left to poll, then ended by a termination signal.
#include "support/ZephanProcess.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephan::test {
namespace {

std::vector<TraceEntry> driveFrames(const std::vector<TraceEntry>& trace)
{
    std::vector<TraceEntry> frames;
    for (const TraceEntry& f : trace)
        if (f.kind != 'H') frames.push_back(f);
    return frames;
}

// Runs zephan with `options` until its trace holds `frames` frames, then
// ends it as a terminal's Ctrl+C would; returns the whole trace.
std::vector<TraceEntry> runOnBench(const QString& options, size_t frames)
{
    ZephanProcess zephan(options);
    EXPECT_TRUE(zephan.started());
    const bool polled = QTest::qWaitFor([&] { return driveFrames(zephan.trace()).size() >= frames; }, 30000);
    EXPECT_TRUE(polled) << "only " << driveFrames(zephan.trace()).size() << " frames";
    zephan.stop();
    return zephan.trace();
}

TEST(ZephanOnBench, IdentifiesTheDriveThenPollsWithoutEverWriting)
{
    const std::vector<int> reloading = {56, 18, 34, 36, 38, 25, 27, 26, 19, 46, 21, 22,
                                        28, 72, 40, 42, 44, 20, 24, 50, 52, 23, 17};
    const std::vector<int> normal = {56, 72, 40, 42, 44, 20, 24, 50, 52, 23, 17};
    const std::vector<TraceEntry> trace = runOnBench(QString(), reloading.size() + 3 * normal.size());
    const std::vector<TraceEntry> frames = driveFrames(trace);
    ASSERT_GE(frames.size(), reloading.size() + 3 * normal.size());

    std::vector<int> expected = reloading;
    while (expected.size() < frames.size()) expected.insert(expected.end(), normal.begin(), normal.end());
    expected.resize(frames.size());
    std::vector<int> seen;
    for (const TraceEntry& f : frames) {
        seen.push_back(f.reg);
        EXPECT_EQ(f.axis, 4);
        EXPECT_EQ(f.kind, f.reg == 17 ? 'S' : 'R') << "register " << f.reg;
    }
    // The end signal is handled between ticks: only whole ticks.
    EXPECT_EQ(seen, expected);
    EXPECT_EQ((frames.size() - reloading.size()) % normal.size(), 0u);
    EXPECT_EQ(frames[0].value, 6301); // the default bench's axis 4
    EXPECT_EQ(frames[1].value, 3);

    // The link was closed: the bench reports its health, with no bit clocked
    // faster than a drive can take.
    int healthLines = 0;
    for (const TraceEntry& f : trace) {
        if (f.kind != 'H') continue;
        ++healthLines;
        EXPECT_NE(f.what.find("short-half-periods=0"), std::string::npos) << f.what;
    }
    EXPECT_GT(healthLines, 0);
}

TEST(ZephanOnBench, WithoutAKnownDriveOnlyTheModelIsRead)
{
    const struct {
        const char* options;
        bool garbled;
    } cases[] = {{"axis4=none", false}, {"axis4=garbled", true}};
    for (const auto& c : cases) {
        const std::vector<TraceEntry> frames = driveFrames(runOnBench(QString::fromLatin1(c.options), 2));
        ASSERT_GE(frames.size(), 2u) << c.options;
        for (const TraceEntry& f : frames) {
            EXPECT_EQ(f.kind, 'R') << c.options;
            EXPECT_EQ(f.reg, 56) << c.options;
            const bool noDrive = f.value == 0 || f.value == -1;
            const bool known = f.value >= 6301 && f.value <= 6304;
            EXPECT_EQ(noDrive, !c.garbled) << c.options << " read " << f.value;
            EXPECT_FALSE(known) << c.options;
        }
    }
}

TEST(ZephanCommandLine, HelpVersionAndRefusalsEndWithTheirStatus)
{
    const struct {
        QStringList args;
        int status;
        const char* stdoutHas;
        const char* stderrHas;
    } cases[] = {
        {{"--help"}, 0, "Usage: zephan", ""},
        {{"--version"}, 0, "zephan ", ""},
        {{"--bogus"}, 2, "", "Usage: zephan"},
        {{"--port"}, 2, "", "--port needs a device"},
        {{"--simulate=bogus"}, 2, "", "bad option 'bogus'"}, // refused before any window
    };
    for (const auto& c : cases) {
        QProcess zephan;
        zephan.start(ZephanProcess::program(), c.args);
        ASSERT_TRUE(zephan.waitForFinished(10000)) << c.args.join(' ').toStdString();
        EXPECT_EQ(zephan.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(zephan.exitCode(), c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(zephan.readAllStandardOutput().contains(c.stdoutHas)) << c.args.join(' ').toStdString();
        EXPECT_TRUE(zephan.readAllStandardError().contains(c.stderrHas)) << c.args.join(' ').toStdString();
    }
}

} // namespace
} // namespace zephan::test
