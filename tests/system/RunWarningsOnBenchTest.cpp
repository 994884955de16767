// The bench's faults during a step run and a profile run, through the run
// objects both programs use: the record says what went wrong and when, its
// figures are void (a profile's phases leave the reads out) where the drive
// was lost, garbled, restarted or tripped, and no write reaches the drive
// beyond the run's own. Faults are placed by frames on the axis: the test's
// model read is frame 1, then the run's checks.
#include "drive/DriveRegisterMap.h"
#include "profiles/ProfileRun.h"
#include "profiles/RectangularProfile.h"
#include "session/Session.h"
#include "steptest/StepMetrics.h"
#include "steptest/StepRun.h"
#include "support/RealLinkOnBench.h"
#include "warnings/DriveChecks.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

// The fault's warnings are among the record's, and its figures are trusted
// or not as the fault says.
void expectWarnings(const Fault& f, const RunWarnings& warnings)
{
    const std::set<WarningKind> kinds = kindsOf(warnings);
    for (WarningKind k : f.expected)
        EXPECT_TRUE(kinds.count(k)) << f.name << ": " << warningTitle(k) << " missing in " << describe(warnings);
    EXPECT_EQ(warnings.figuresUntrusted(), f.untrusted) << f.name << ": " << describe(warnings);
}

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
        {"reset itself", "reset4=50f", false, {WarningKind::DriveReset}, true},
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
        expectWarnings(f, record.warnings);
        if (f.trip) { // dated where the samples first pass the threshold, not by the check at the end
            const auto& all = record.warnings.all();
            const auto trip = std::find_if(all.begin(), all.end(),
                                           [](const RunWarning& w) { return w.kind == WarningKind::Tripped; });
            const auto beyond =
                std::find_if(record.error.begin(), record.error.end(), [](int16_t e) { return std::abs(e) > 100; });
            ASSERT_TRUE(trip != all.end() && beyond != record.error.end()) << describe(record.warnings);
            EXPECT_FALSE(trip->atEndCheck) << warningText(*trip);
            EXPECT_EQ(trip->atMs, record.timeMs[size_t(beyond - record.error.begin())]) << warningText(*trip);
        }
        const StepMetrics metrics = computeStepMetrics(record);
        for (const MetricColumn& column : MetricColumns)
            EXPECT_EQ(metricCell(column, metrics, nullptr) == "n/a",
                      f.untrusted || (column.needsRest && !metrics.fromRest))
                << f.name << ": " << column.title;
        EXPECT_EQ(runWrites(bench.trace(), own), (std::vector<std::pair<int32_t, int64_t>>{{RegMove, 1000}}))
            << f.name << ": the move alone";
    }
}

// The error reads of a profile run between the bench's `from` and `to`
// faults (to the end without `to`), as indices into the record's reads: the
// trace's first error reads are the run's looks before its first feed.
std::vector<size_t> errorReadsWithin(const std::vector<TraceEntry>& trace, const char* from, const char* to)
{
    std::vector<size_t> within;
    bool in = false;
    size_t read = 0;
    for (const TraceEntry& t : trace) {
        if (t.kind == 'F') in = t.what == from ? true : t.what == to ? false : in;
        if (t.kind == 'R' && t.reg == RegFollowingError) {
            if (in && read >= StillLooks) within.push_back(read - StillLooks);
            ++read;
        }
    }
    return within;
}

size_t errorReadsIn(const std::vector<TraceEntry>& trace)
{
    return size_t(std::count_if(trace.begin(), trace.end(),
                                [](const TraceEntry& t) { return t.kind == 'R' && t.reg == RegFollowingError; }));
}

// A recorded rectangular profile of 200 moves of 10 steps, as zephanctl runs
// it. A garble that begins and ends within the run leaves status bytes and
// error reads that look like a drive's: the run still tells, and its phases
// leave every garbled read out.
TEST(RunWarningsOnBench, AProfileRunSaysWhatWentWrong)
{
    const Fault faults[] = {
        {"sound", "", false, {}, false},
        {"unplugged for a while", "unplug4=100f:300ms", false, {WarningKind::DriveLost}, true},
        {"reset itself", "reset4=100f", false, {WarningKind::DriveReset}, true},
        {"garbled for a while", "garble4=100f:60ms", false, {WarningKind::Garbled}, true},
        {"tripped", "", true, {WarningKind::Tripped}, true},
    };
    for (const Fault& f : faults) {
        RealLinkOnBench bench(f.bench);
        Session session(bench.link);
        ASSERT_TRUE(bench.openOnKnownDrive(Axis, session.context())) << f.name;
        const int32_t mode = bench.link.read(Axis, RegMode);
        const size_t own = f.trip ? armTrip(bench.link, 5) : 0;
        TuningContext& context = session.context();
        context.DriveModel = 6301;
        context.LoopPeriodTicks = LoopPeriodTicks(loopCode(mode));
        context.InterpolPoints = InterpolPoints(interpolCode(mode));
        ProfileRun run(session);
        ProfileRun::Settings settings;
        settings.tick = rectangularTick;
        settings.kind = ProfileKind::Rectangular;
        settings.state.ProfileCycles = 200;
        settings.state.StepsPerLoop = 10;
        settings.stallLimitMs = 2000;
        ASSERT_TRUE(run.start(settings)) << f.name;
        ASSERT_TRUE(run.waitFor(60000)) << f.name;
        const ProfileRecord& record = run.record();
        bench.link.close();
        expectWarnings(f, record.warnings);
        EXPECT_TRUE(run.endedByItself()) << f.name;

        const auto trace = bench.trace();
        std::vector<std::pair<int32_t, int64_t>> profileWrites{{RegPeakErrorCW, 0}, {RegPeakErrorCCW, 0}};
        profileWrites.insert(profileWrites.end(), 200, {RegMove, 10});
        EXPECT_EQ(runWrites(trace, own), profileWrites) << f.name << ": the profile's writes alone";
        ASSERT_EQ(errorReadsIn(trace), record.errors.size() + StillLooks) << f.name << ": every error read recorded";
        const std::vector<size_t> garbled = errorReadsWithin(trace, "garbling", "clean");
        if (f.expected.count(WarningKind::Garbled)) {
            ASSERT_FALSE(garbled.empty()) << f.name << ": the recording read through the garble";
            ASSERT_LT(garbled.back() + 1, record.errors.size()) << f.name << ": the garble ended within the run";
        }
        for (size_t i : garbled)
            EXPECT_TRUE(record.warnings.readInvalidAt(record.errors[i].ms))
                << f.name << ": the garbled read at " << record.errors[i].ms << " ms (" << record.errors[i].value
                << ") is left out of the phases";
    }
}

} // namespace
} // namespace zephan::test
