#pragma once
// The real program started as a user would, on the virtual drive bench.
#include "support/BenchTrace.h"
#include "support/PortShim.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace zephan::test {

class ZephanProcess {
public:
    // The program file of this build.
    static QString program();

    // Starts the program offscreen on a bench with `benchOptions`
    // ("unplug4=30f:3000ms", ...) that traces into `tracePath`, in a folder
    // of its own; a KELVAPORT of the caller's environment is not passed on.
    explicit ZephanProcess(const QString& benchOptions = {});
    // Starts it as `zephan --port DEVICE` on the shim's virtual parallel
    // port, through the real ppdev backend; its stderr is kept, not shown.
    explicit ZephanProcess(const PortShim& shim);
    ZephanProcess(const ZephanProcess&) = delete;
    ZephanProcess& operator=(const ZephanProcess&) = delete;

    bool started() { return process_.waitForStarted(10000); }
    std::vector<TraceEntry> trace() const { return readBenchTrace(tracePath); }

    QString standardError() { return QString::fromLocal8Bit(process_.readAllStandardError()); }

    // Ends the program as a terminal's Ctrl+C would and expects it to exit
    // normally with status 0; false when it did not end in time.
    bool stop();

private:
    QTemporaryDir dir_;

public:
    const std::string tracePath;

private:
    QProcess process_;
};

} // namespace zephan::test
