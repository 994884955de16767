#pragma once
// A fixture for zephanctl on the bench: each run traces to its own file, and
// the writes that reached the drives are read back from the trace.
#include "CtlProcess.h"
#include "drive/DriveRegisterMap.h"
#include "support/BenchTrace.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace zephan::test {

struct Write {
    int32_t reg;
    int64_t value;
    bool operator==(const Write&) const = default;
};

inline void PrintTo(const Write& w, std::ostream* os) { *os << "W " << w.reg << " " << w.value; }

// What reset-errors writes, in order, as the drive expects it.
inline const std::vector<Write> ErrorResetWrites = {{RegComnd, ComndErrorResetBit},
                                                    {RegFaults, 31},
                                                    {RegStatus, 128 | 9},
                                                    {RegPeakErrorCCW, 0},
                                                    {RegPeakErrorCW, 0},
                                                    {RegPeakVoltage, 0},
                                                    {RegPeakCurrent, 0},
                                                    {RegComnd, 0},
                                                    {RegFaults, 31}};

class Zephanctl : public testing::Test {
protected:
    // Runs zephanctl on a bench with `bench` options that traces here.
    CtlResult run(const QString& bench, const QStringList& args, Realtime realtime = Realtime::AsAllowed,
                  const QString& stdoutFile = {})
    {
        QString options = QStringLiteral("trace=") + tracePath();
        if (!bench.isEmpty()) options += ',' + bench;
        return runZephanctl(QStringList{QStringLiteral("--simulate=") + options} + args, realtime, stdoutFile);
    }

    QString tracePath() const { return dir.filePath(QStringLiteral("trace.txt")); }
    QString statePath() const { return dir.filePath(QStringLiteral("drives.state")); }

    std::vector<Write> writes() const
    {
        std::vector<Write> w;
        for (const TraceEntry& e : readBenchTrace(tracePath().toStdString()))
            if (e.kind == 'W') w.push_back({e.reg, e.value});
        return w;
    }

    QTemporaryDir dir;
};

} // namespace zephan::test
