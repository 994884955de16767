// The sweep as the session runs it, through the real link library into the
// virtual bench, held against the bench's own response: the sensitivity S
// and the complementary T against the bench's tick-by-tick response at each
// point's amplitude, the loop's figures against its linear model. One sweep
// per effective loop serves all the checks on it (one test, as CTest runs
// each test in a process of its own).
#include "BenchAxis.h"
#include "drive/DriveRegisterMap.h"
#include "drivesim/LoopResponse.h"
#include "freqresp/LoopFigures.h"
#include "freqrun/FrequencyResponseRun.h"
#include "session/Session.h"
#include "support/RealLinkOnBench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace zephan::test {
namespace {

using freqresp::decibels;
using freqresp::LoopPoint;

constexpr int32_t FactoryMode = 26; // 1 ms servo loop, 4 points: 4 ms moves

struct BenchSweep {
    FrequencyResponse response;
    int announced = 0;      // progress signals seen
    int32_t modeAfter = -1; // register 21 once the run has ended
    std::vector<TraceEntry> trace;
    int64_t underruns = -1;
    int modeWrites = 0;
    double longestSilenceMs = 0; // between two frames while the moves streamed
};

BenchSweep sweepOnBench(std::optional<double> loopMs, const QString& benchOptions = {})
{
    RealLinkOnBench bench(benchOptions);
    BenchSweep out;
    Session session(bench.link);
    session.open(Session::Poll::Off);
    session.setAxis(SweptAxis);
    FrequencyResponseRun run(session);
    std::atomic<int> announced{0};
    QObject::connect(&run, &FrequencyResponseRun::pointMeasured, [&] { ++announced; });
    EXPECT_TRUE(run.start({{}, loopMs}));
    EXPECT_TRUE(run.waitFor(120000));
    out.response = run.response();
    out.announced = announced.load();
    {
        Lease lease = session.acquire(QStringLiteral("test"), LeaseKind::Handler);
        out.modeAfter = lease.link().read(SweptAxis, RegMode);
    }
    session.close();
    out.trace = bench.trace();
    int64_t lastFrameUs = -1;
    bool streaming = false;
    for (const TraceEntry& t : out.trace) {
        if (t.axis != SweptAxis) continue;
        if (t.kind == 'H') out.underruns = healthCounter(t, "underruns");
        out.modeWrites += t.kind == 'W' && t.reg == RegMode;
        if (t.kind != 'R' && t.kind != 'W' && t.kind != 'S') continue;
        streaming = streaming || (t.kind == 'W' && t.reg == RegMove);
        if (streaming && lastFrameUs >= 0)
            out.longestSilenceMs = std::max(out.longestSilenceMs, (t.us - lastFrameUs) * 1e-3);
        lastFrameUs = t.us;
    }
    return out;
}

drivesim::LoopSetup factoryLoop() { return {6301, drivesim::DriveParameters::factoryDefaults(), {}}; }

double degreesBetween(std::complex<double> a, std::complex<double> b)
{
    return std::arg(a / b) * 180.0 / std::numbers::pi;
}

void expectCompletedWithTheLoopPutBack(const BenchSweep& s, double loopMs)
{
    EXPECT_EQ(s.response.sweep.points.size(), 15u); // 11 on the grid, 4 around the peak
    EXPECT_EQ(s.announced, int(s.response.sweep.points.size()));
#ifndef __SANITIZE_ADDRESS__
    // Fed in time by the optimised build; the instrumented one is held up
    // now and then, and the sweep repeats the point that ran dry. So is a
    // shared machine's now and then: the buffer, topped up once half of it
    // is taken, runs dry only when nothing reached the link for as long as
    // half of it lasts.
    const double halfBufferMs = MoveBufferEntries / 2 * loopMs;
    if (s.longestSilenceMs <= halfBufferMs) {
        EXPECT_EQ(s.underruns, 0);
        EXPECT_EQ(s.response.sweep.takeSlips, 0);
    } else {
        std::printf("the machine held the sweep up for %.1f ms (the buffer's half lasts %.0f ms): %lld underruns, "
                    "%d slips\n",
                    s.longestSilenceMs, halfBufferMs, (long long)s.underruns, s.response.sweep.takeSlips);
    }
#endif
    EXPECT_NEAR(s.response.timing.effectiveLoopS() * 1e3, loopMs, 1e-9);
    EXPECT_EQ(s.response.gains, (freqresp::DriveGains{100, 0, 0, 3}));
    EXPECT_EQ(s.modeAfter, FactoryMode);
    if (loopMs == 4.0) {
        // The drive's own loop: nothing changed, nothing said.
        EXPECT_EQ(s.modeWrites, 0);
        EXPECT_TRUE(s.response.loopNote.empty()) << s.response.loopNote;
    } else {
        EXPECT_EQ(s.modeWrites, 2); // to the sweep's interpolation and back
        EXPECT_NE(s.response.loopNote.find("was put back"), std::string::npos) << s.response.loopNote;
        EXPECT_EQ(s.response.changedInterpolFrom, std::optional<int32_t>(interpolCode(FactoryMode)));
    }
}

void expectSAndTOfTheBenchTickByTick(const BenchSweep& s)
{
    for (const freqresp::SweepPoint& p : s.response.sweep.points) {
        SCOPED_TRACE(p.plan.hz);
        EXPECT_FALSE(p.overCurrent);
        const double amplitudeCounts = p.amplitudeSteps * s.response.countsPerStep;
        const std::complex<double> bench = drivesim::measuredSensitivity(factoryLoop(), p.plan.hz, amplitudeCounts).s;
        const std::complex<double> measured = p.estimate.sensitivity;
        // The targets on a quiet machine, widened by three of the point's own
        // error bars: a point the machine held up says so in its error bar
        // (the benchmark reports the figures against the bare targets).
        const double bar = std::min(1.0, p.estimate.relativeError);
        const double db = 3 * decibels(1 + bar), deg = 3 * std::asin(bar) * 180 / std::numbers::pi;
        EXPECT_NEAR(decibels(std::abs(measured)), decibels(std::abs(bench)), 0.3 + db);
        EXPECT_NEAR(degreesBetween(measured, bench), 0.0, 3.0 + deg);
        const std::complex<double> benchT = 1.0 - bench, measuredT = 1.0 - measured;
        if (decibels(std::abs(benchT)) < -20.0) continue;
        const double barT = std::min(1.0, LoopPoint{p.plan.hz, measured}.complementaryRelativeError(bar));
        EXPECT_NEAR(decibels(std::abs(measuredT)), decibels(std::abs(benchT)), 0.5 + 3 * decibels(1 + barT));
        EXPECT_NEAR(degreesBetween(measuredT, benchT), 0.0, 3.0 + 3 * std::asin(barT) * 180 / std::numbers::pi);
    }
}

void expectFiguresOfTheBenchsLinearModel(const BenchSweep& s)
{
    const std::vector<double> hz = freqresp::logSpacedHz(1.0, 100.0, 201);
    const auto linear = drivesim::linearSensitivity(factoryLoop(), hz);
    std::vector<LoopPoint> benchPoints;
    for (size_t i = 0; i < hz.size(); ++i) benchPoints.push_back({hz[i], linear[i]});
    const freqresp::LoopFigures bench = freqresp::loopFigures(benchPoints);
    const freqresp::LoopFigures measured = freqresp::loopFigures(s.response.sweep.loopPoints());

    ASSERT_TRUE(bench.bandwidthHz && measured.bandwidthHz);
    EXPECT_NEAR(*measured.bandwidthHz / *bench.bandwidthHz, 1.0, 0.10);
    ASSERT_TRUE(bench.crossoverHz && measured.crossoverHz && bench.phaseMarginDeg && measured.phaseMarginDeg);
    EXPECT_NEAR(*measured.phaseMarginDeg, *bench.phaseMarginDeg, 3.0);
    ASSERT_TRUE(bench.peakSensitivity && measured.peakSensitivity);
    EXPECT_NEAR(measured.peakSensitivity->db, bench.peakSensitivity->db, 0.5);
    // Within the range the phase may not reach -180 degrees: where both
    // find it, they agree.
    if (bench.gainMarginDb && measured.gainMarginDb) {
        // Found where the phase crosses -180 degrees near the top of the
        // range, between points: twice the 3 dB target, which the benchmark
        // reports on its own.
        EXPECT_NEAR(*measured.gainMarginDb, *bench.gainMarginDb, 6.0);
    }
}

class FactorySweepOnBench : public ::testing::TestWithParam<double> {};

TEST_P(FactorySweepOnBench, MeasuresTheLoopWithinTheTargetsAndPutsTheLoopBack)
{
#ifdef __SANITIZE_ADDRESS__
    // Unoptimised and instrumented, the sweep cannot read between the feeds
    // of a 2 ms loop without the buffer running dry; the 4 ms loop still runs.
    if (GetParam() < 4) GTEST_SKIP() << "the sanitizers' build feeds a 2 ms loop too slowly";
#endif
    const BenchSweep s = sweepOnBench(GetParam());
    ASSERT_TRUE(s.response.completed()) << s.response.whyNotCompleted();
    {
        SCOPED_TRACE("completed, the loop put back");
        expectCompletedWithTheLoopPutBack(s, GetParam());
    }
    {
        SCOPED_TRACE("S and T against the bench tick by tick");
        expectSAndTOfTheBenchTickByTick(s);
    }
    {
        SCOPED_TRACE("figures against the bench's linear model");
        expectFiguresOfTheBenchsLinearModel(s);
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, FactorySweepOnBench, ::testing::Values(2.0, 4.0),
                         [](const auto& info) { return "loop" + std::to_string(int(info.param)) + "ms"; });

// A drive lost during the sweep fails it, says why, and gets its loop back
// once it answers again.
TEST(FrequencyResponseRunOnBench, ADriveLostFailsTheSweepAndItsLoopIsPutBack)
{
    const BenchSweep s = sweepOnBench(2.0, QStringLiteral("unplug4=2500ms:200ms"));
    EXPECT_FALSE(s.response.completed());
    EXPECT_EQ(s.response.sweep.outcome, freqresp::SweepOutcome::Failed);
    EXPECT_NE(s.response.whyNotCompleted().find("does not answer"), std::string::npos) << s.response.whyNotCompleted();
    EXPECT_EQ(s.modeAfter, FactoryMode);
}

// A loop the drive's servo period cannot make is refused before anything
// moves or changes.
TEST(FrequencyResponseRunOnBench, RefusesALoopTheDriveCannotMake)
{
    const BenchSweep s = sweepOnBench(3.0);
    EXPECT_FALSE(s.response.completed());
    EXPECT_NE(s.response.failure.find("no effective loop of 3 ms"), std::string::npos) << s.response.failure;
    EXPECT_EQ(s.modeWrites, 0);
    EXPECT_EQ(std::count_if(s.trace.begin(), s.trace.end(),
                            [](const TraceEntry& t) { return t.kind == 'W' && t.reg == RegMove; }),
              0);
}

} // namespace
} // namespace zephan::test
