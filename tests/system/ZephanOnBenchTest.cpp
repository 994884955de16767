// The real program on the virtual drive bench: started as a user would, with
// the bench's frame trace, left to poll, then ended by a termination signal.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct Frame {
    int axis = 0;
    char kind = '?'; // R read, W write, S status frame, X cut short, H health at close
    int reg = 0;
    long value = 0;
    std::string rest;
};

std::vector<Frame> readTrace(const QString& path)
{
    QFile file(path);
    std::vector<Frame> frames;
    if (!file.open(QIODevice::ReadOnly)) return frames;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.trimmed().isEmpty()) continue;
        std::istringstream in(line.toStdString());
        long micros;
        Frame f;
        in >> micros >> f.axis >> f.kind;
        if (f.kind == 'R' || f.kind == 'W' || f.kind == 'S') in >> f.reg >> f.value;
        std::getline(in, f.rest);
        frames.push_back(f);
    }
    return frames;
}

std::vector<Frame> driveFrames(const std::vector<Frame>& trace)
{
    std::vector<Frame> frames;
    for (const Frame& f : trace)
        if (f.kind != 'H') frames.push_back(f);
    return frames;
}

// Runs zephan with `options` until its trace holds `frames` frames, then
// ends it as a terminal's Ctrl+C would; returns the whole trace.
std::vector<Frame> runOnBench(const QString& options, size_t frames)
{
    QTemporaryDir dir;
    const QString trace = dir.filePath(QStringLiteral("trace.txt"));
    QProcess zephan;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("KELVAPORT"));
#ifdef ZEPHAN_SANITIZED_BUILD
    // AddressSanitizer intercepts dlopen, so the loader searches the RUNPATH
    // of libasan instead of zephan's $ORIGIN: name the folder explicitly.
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), QFileInfo(QStringLiteral(ZEPHAN_EXE)).absolutePath());
#endif
    zephan.setProcessEnvironment(env);
    zephan.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString simulate = QStringLiteral("--simulate=") + options + (options.isEmpty() ? "" : ",") +
                             QStringLiteral("trace=") + trace;
    zephan.start(QStringLiteral(ZEPHAN_EXE), {simulate});
    EXPECT_TRUE(zephan.waitForStarted(10000));
    const bool polled = QTest::qWaitFor([&] { return driveFrames(readTrace(trace)).size() >= frames; }, 30000);
    EXPECT_TRUE(polled) << "only " << driveFrames(readTrace(trace)).size() << " frames";
    zephan.terminate();
    EXPECT_TRUE(zephan.waitForFinished(10000));
    EXPECT_EQ(zephan.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zephan.exitCode(), 0);
    return readTrace(trace);
}

TEST(ZephanOnBench, IdentifiesTheDriveThenPollsWithoutEverWriting)
{
    const std::vector<int> reloading = {56, 18, 34, 36, 38, 25, 27, 26, 19, 46, 21, 22, 28,
                                        72, 40, 42, 44, 20, 24, 50, 52, 23, 17};
    const std::vector<int> normal = {56, 72, 40, 42, 44, 20, 24, 50, 52, 23, 17};
    const std::vector<Frame> trace = runOnBench(QString(), reloading.size() + 3 * normal.size());
    const std::vector<Frame> frames = driveFrames(trace);
    ASSERT_GE(frames.size(), reloading.size() + 3 * normal.size());

    std::vector<int> expected = reloading;
    while (expected.size() < frames.size()) expected.insert(expected.end(), normal.begin(), normal.end());
    expected.resize(frames.size());
    std::vector<int> seen;
    for (const Frame& f : frames) {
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
    for (const Frame& f : trace) {
        if (f.kind != 'H') continue;
        ++healthLines;
        EXPECT_NE(f.rest.find("short-half-periods=0"), std::string::npos) << f.rest;
    }
    EXPECT_GT(healthLines, 0);
}

TEST(ZephanOnBench, WithoutAKnownDriveOnlyTheModelIsRead)
{
    const struct { const char* options; bool garbled; } cases[] = {{"axis4=none", false}, {"axis4=garbled", true}};
    for (const auto& c : cases) {
        const std::vector<Frame> frames = driveFrames(runOnBench(QString::fromLatin1(c.options), 2));
        ASSERT_GE(frames.size(), 2u) << c.options;
        for (const Frame& f : frames) {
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
    const struct { QStringList args; int status; const char* stdoutHas; const char* stderrHas; } cases[] = {
        {{"--help"}, 0, "Usage: zephan", ""},
        {{"--version"}, 0, "zephan ", ""},
        {{"--bogus"}, 2, "", "Usage: zephan"},
        {{"--port"}, 2, "", "--port needs a device"},
    };
    for (const auto& c : cases) {
        QProcess zephan;
        zephan.start(QStringLiteral(ZEPHAN_EXE), c.args);
        ASSERT_TRUE(zephan.waitForFinished(10000)) << c.args.join(' ').toStdString();
        EXPECT_EQ(zephan.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(zephan.exitCode(), c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(zephan.readAllStandardOutput().contains(c.stdoutHas)) << c.args.join(' ').toStdString();
        EXPECT_TRUE(zephan.readAllStandardError().contains(c.stderrHas)) << c.args.join(' ').toStdString();
    }
}

} // namespace
