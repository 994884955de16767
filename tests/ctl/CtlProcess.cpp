/*
 * Runs zephanctl as a child process with a prepared environment, waits for it and returns its exit
 * code and output as text, which json() parses on request.
 */
#include "CtlProcess.h"

#include "support/WithoutRealtime.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QProcess>

namespace zephan::test {

QJsonObject CtlResult::json() const
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
    // EXPECT marks the test failed but carries on; object() of anything else is an empty object.
    EXPECT_TRUE(doc.isObject()) << out.toStdString();
    return doc.object();
}

CtlResult runZephanctl(const QStringList& args, Realtime realtime, const QString& stdoutFile)
{
    QProcess process;
    if (!stdoutFile.isEmpty()) process.setStandardOutputFile(stdoutFile);
    // Runs in the child before zephanctl is executed, so the test process keeps its own scheduling
    // rights.
    if (realtime == Realtime::Refused) process.setChildProcessModifier(refuseRealtimeAcrossExec);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KELVAPORT"));
    process.setProcessEnvironment(env);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral(ZEPHANCTL_EXE), args);
    CtlResult result;
    // A sweep streams for tens of seconds, longer still in the sanitizers' build.
    if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit) return result;
    result.status = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace zephan::test
