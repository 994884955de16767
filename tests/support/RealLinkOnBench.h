#pragma once
// The real link library in process over the virtual drive bench. The library
// is loaded by its path: under AddressSanitizer dlopen would search libasan's
// RUNPATH rather than the test's.
#include "drive/TuningContext.h"
#include "link/KelvaSpiLibrary.h"
#include "support/BenchTrace.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zephan::test {

class RealLinkOnBench {
public:
    // Points KELVAPORT at a bench with `benchOptions` ("axis4=none", ...)
    // that traces every frame into `tracePath`, in a folder of its own. The
    // link is not opened: a test or the program opens it.
    explicit RealLinkOnBench(const QString& benchOptions = {});
    RealLinkOnBench(const RealLinkOnBench&) = delete;
    RealLinkOnBench& operator=(const RealLinkOnBench&) = delete;

    // False when the trace's folder could not be made; KELVAPORT is then untouched.
    bool isValid() const { return dir_.isValid(); }

    // Opens the link and reads the model of `axis` into `context`, as the
    // poll identifies a drive: the trace must have its folder and a known
    // drive must answer.
    ::testing::AssertionResult openOnKnownDrive(int32_t axis, TuningContext& context);

    std::vector<TraceEntry> trace() const { return readBenchTrace(tracePath); }

private:
    QTemporaryDir dir_;

public:
    const std::string tracePath;
    KelvaSpiLibrary link; // a library or routine that cannot be found fails the test
};

} // namespace zephan::test
