#include "ZephanProcess.h"

#include <QFileInfo>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace zephan::test {

QString ZephanProcess::program()
{
    return QStringLiteral(ZEPHAN_EXE);
}

ZephanProcess::ZephanProcess(const QString& benchOptions)
    : tracePath(dir_.filePath(QStringLiteral("trace.txt")).toStdString())
{
    EXPECT_TRUE(dir_.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("KELVAPORT"));
#ifdef ZEPHAN_SANITIZED_BUILD
    // AddressSanitizer intercepts dlopen, so the loader searches the RUNPATH
    // of libasan instead of zephan's $ORIGIN: name the folder explicitly.
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), QFileInfo(program()).absolutePath());
#endif
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::ForwardedChannels);
    const QString options = benchOptions.isEmpty() ? QString() : benchOptions + ',';
    process_.start(program(), {"--simulate=" + options + "trace=" + QString::fromStdString(tracePath)});
}

bool ZephanProcess::stop()
{
    process_.terminate();
    const bool finished = process_.waitForFinished(10000);
    EXPECT_TRUE(finished) << "the program did not end";
    EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process_.exitCode(), 0);
    return finished;
}

} // namespace zephan::test
