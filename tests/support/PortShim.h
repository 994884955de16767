#pragma once
// A virtual parallel port for the real ppdev backend: the ppdev shim (a
// library preloaded into a program) serves a device path from the virtual
// drive bench, or fails its open or claim with an errno of the test's choice.
#include "support/BenchTrace.h"

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace zephan::test {

struct PortShimSetup {
    QString benchOptions{}; // as after "sim:"; the shim adds its trace
    int openErrno = 0;      // open of the device fails with it (EACCES: no rights)
    int claimErrno = 0;     // PPCLAIM fails with it (EBUSY: another program holds the port)
};

class PortShim {
public:
    explicit PortShim(const PortShimSetup& setup = {});

    static QString library();
    // True when the running program was started with the shim preloaded.
    static bool preloaded();
    static QString device() { return QStringLiteral("/dev/zephan-test-parport"); }

    // `base` with the shim preloaded and set up, and KELVAPORT naming the
    // device: a program started with it reaches the bench through ppdev.
    QProcessEnvironment environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;

    // What the shim saw, a line each: open, claim, registers N, release, close...
    std::vector<std::string> calls() const;
    std::vector<TraceEntry> trace() const { return readBenchTrace(tracePath()); }
    std::string tracePath() const;

private:
    QTemporaryDir dir_;
    PortShimSetup setup_;
};

} // namespace zephan::test
