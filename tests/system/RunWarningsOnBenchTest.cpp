// The bench's faults during a step run, through the run object both
// programs use: the record says what went wrong and when, its figures are
// void where the drive was lost, garbled or tripped, and no write reaches
// the drive beyond the run's move. Faults are placed by frames on the axis:
// the test's model read is frame 1, then the run's checks.
#include "drive/DriveRegisterMap.h"
#include "session/Session.h"
#include "steptest/StepMetrics.h"
#include "steptest/StepRun.h"
#include "support/RealLinkOnBench.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace zephan::test {
namespace {

constexpr int32_t Axis = 4;

struct Fault {
    const char* name;
    QString bench;                  // bench options
    bool trip;                      // the following error trip armed at a small threshold first
    std::set<WarningKind> expected; // at least these
    bool untrusted;
};

std::set<WarningKind> kindsOf(const RunWarnings& warnings)
{
    std::set<WarningKind> kinds;
    for (const RunWarning& w : warnings.all()) kinds.insert(w.kind);
    return kinds;
}

std::string describe(const RunWarnings& warnings) { return warningsLine(warnings); }

// The writes of the trace after the test's own.
std::vector<std::pair<int32_t, int64_t>> runWrites(const std::vector<TraceEntry>& trace, size_t skip)
{
    std::vector<std::pair<int32_t, int64_t>> writes;
    for (const TraceEntry& t : trace)
        if (t.kind == 'W') writes.push_back({t.reg, t.value});
    writes.erase(writes.begin(), writes.begin() + std::ptrdiff_t(std::min(skip, writes.size())));
    return writes;
}

// The trip armed as a user would: the check box and a small threshold.
size_t armTrip(SpiLink& link, int32_t threshold)
{
    link.write(Axis, RegConfig, factoryDefault(RegConfig) | ConfigFollowingErrorTrip);
    link.write(Axis, RegCnt16Off, threshold);
    return 2;
}

TEST(RunWarningsOnBench, AStepRunSaysWhatWentWrong)
{
    const Fault faults[] = {
        {"sound", "", false, {}, false},
        {"unplugged for good", "unplug4=200f", false, {WarningKind::DriveLost}, true},
        {"garbled to the end", "garble4=200f:5000f", false, {WarningKind::Garbled}, true},
        {"tripped", "", true, {WarningKind::Tripped}, true},
    };
    for (const Fault& f : faults) {
        RealLinkOnBench bench(f.bench);
        Session session(bench.link); // the bench opens the link; no poll runs
        ASSERT_TRUE(bench.openOnKnownDrive(Axis, session.context())) << f.name;
        const size_t own = f.trip ? armTrip(bench.link, 100) : 0;
        session.context().DriveModel = 6301;
        StepRun run(session);
        ASSERT_TRUE(run.start({1000, 1000})) << f.name;
        ASSERT_TRUE(run.waitFor(60000)) << f.name;
        const StepRecord record = run.record();
        bench.link.close();
        const std::set<WarningKind> kinds = kindsOf(record.warnings);
        for (WarningKind k : f.expected)
            EXPECT_TRUE(kinds.count(k)) << f.name << ": " << warningTitle(k) << " missing in "
                                        << describe(record.warnings);
        EXPECT_EQ(record.warnings.figuresUntrusted(), f.untrusted) << f.name << ": " << describe(record.warnings);
        const StepMetrics metrics = computeStepMetrics(record);
        for (const MetricColumn& column : MetricColumns)
            EXPECT_EQ(metricCell(column, metrics, nullptr) == "n/a",
                      f.untrusted || (column.needsRest && !metrics.fromRest))
                << f.name << ": " << column.title;
        EXPECT_EQ(runWrites(bench.trace(), own), (std::vector<std::pair<int32_t, int64_t>>{{RegMove, 1000}}))
            << f.name << ": the move alone";
    }
}

} // namespace
} // namespace zephan::test
