/*
 * Runs the program offscreen as a child process on the virtual bench. One constructor uses the
 * program's own simulation, the other its port path through the preloaded shim. Both start it
 * without waiting for it to come up; stop() ends it and checks how it exited.
 */
#include "support/ZephanProcess.h"

#include <QFileInfo>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace zephan::test {

QString ZephanProcess::program() { return QStringLiteral(ZEPHAN_EXE); }

namespace {
QProcessEnvironment offscreen(QProcessEnvironment env)
{
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
#ifdef ZEPHAN_SANITIZED_BUILD
    // AddressSanitizer intercepts dlopen, so the loader searches the RUNPATH
    // of libasan instead of zephan's $ORIGIN: name the folder explicitly.
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), QFileInfo(ZephanProcess::program()).absolutePath());
#endif
    return env;
}
} // namespace

ZephanProcess::ZephanProcess(const QString& benchOptions)
    : tracePath(dir_.filePath(QStringLiteral("trace.txt")).toStdString())
{
    EXPECT_TRUE(dir_.isValid());
    QProcessEnvironment env = offscreen(QProcessEnvironment::systemEnvironment());
    // An inherited port must not compete with the --simulate argument.
    env.remove(QStringLiteral("KELVAPORT"));
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString options = benchOptions.isEmpty() ? QString() : benchOptions + ',';
    process_.start(program(), {"--simulate=" + options + "trace=" + QString::fromStdString(tracePath)});
}

// The trace lies in the shim's temporary folder, so the shim must outlive the process.
ZephanProcess::ZephanProcess(const PortShim& shim) : tracePath(shim.tracePath())
{
    process_.setProcessEnvironment(offscreen(shim.environment()));
    // Standard error stays with QProcess to be read, unlike in the other constructor.
    process_.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    process_.start(program(), {QStringLiteral("--port"), PortShim::device()});
}

bool ZephanProcess::stop()
{
    // On Unix this sends SIGTERM, so the checks below pass only if the program handles it and
    // exits with 0.
    process_.terminate();
    const bool finished = process_.waitForFinished(10000);
    EXPECT_TRUE(finished) << "the program did not end";
    EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process_.exitCode(), 0);
    return finished;
}

} // namespace zephan::test
