// The metrics on responses whose figures are known in closed form.
#include "steptest/StepMetrics.h"
#include "steptest/StepRunRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace zephan;

namespace {

using Shape = std::function<double(double)>; // u(t) = error / S, t in ms

// Samples u at dtMs, 2 dtMs and so on. The move itself, t = 0, is not a sample, so 2000 samples
// 0.05 ms apart cover 0.05 to 100 ms.
StepRecord sampled(const Shape& u, int stepSize, int count, double dtMs)
{
    StepRecord r;
    r.stepSize = static_cast<int16_t>(stepSize);
    for (int i = 1; i <= count; ++i) {
        r.timeMs.push_back(i * dtMs);
        // lround takes halves away from zero, so a step of -S gives exactly the negated samples of
        // +S. The product has to fit 16 bits: at S = 10000, |u| may not pass about 3.27.
        r.error.push_back(static_cast<int16_t>(std::lround(stepSize * u(i * dtMs))));
    }
    return r;
}

// Where a falling u(t) meets `level` in [lo, hi], found on the function itself.
double solve(const Shape& u, double level, double lo, double hi)
{
    // Needs u(lo) > level >= u(hi), with a single crossing between them. A hundred halvings shrink
    // the bracket to the resolution of a double, so the result adds no error that the tolerances
    // would notice.
    for (int i = 0; i < 100; ++i) {
        const double mid = (lo + hi) / 2;
        (u(mid) > level ? lo : hi) = mid;
    }
    return lo;
}

constexpr double Tau = 5.0; // ms
// The level x is reached at Tau ln(1/x). From 0.9 down to 0.1 that takes 5 ln 9 = 10.99 ms, and
// the 2 % band is entered at 5 ln 50 = 19.56 ms.
const Shape FirstOrder = [](double t) { return std::exp(-t / Tau); };
// Starts at 1 and tends to 0.05, so it stays above zero and outside a 2 % band but does enter a 10
// % one. The exponential is 0.85/0.95 at u = 0.9 and 0.05/0.95 at u = 0.1, hence a rise of 5 ln 17
// = 14.17 ms.
const Shape Offset = [](double t) { return 0.05 + 0.95 * std::exp(-t / Tau); };

// Under-damped second order: damping 0.2, natural frequency 50 Hz.
constexpr double Zeta = 0.2;
const double Wn = 2 * std::numbers::pi * 0.050; // rad/ms
const double Wd = Wn * std::sqrt(1 - Zeta * Zeta);
// Starts at 1 with zero slope. The slope is zero again at each multiple of pi / Wd, so the first
// and deepest undershoot is at 10.21 ms, where u = -exp(-pi Zeta / sqrt(1 - Zeta^2)), about
// -0.527.
const Shape SecondOrder = [](double t) {
    return std::exp(-Zeta * Wn * t) * (std::cos(Wd * t) + Zeta / std::sqrt(1 - Zeta * Zeta) * std::sin(Wd * t));
};
const Shape Undamped = [](double t) { return std::cos(Wn * t); };

struct Expect {
    std::optional<double> value; // nullopt: the run has no such figure
    double tolerance = 0;
};
constexpr Expect Absent{};
// The negative tolerance is a mark that the test looks for in rmsAfter alone. In another column
// this value would act like Absent and demand that the figure is missing.
constexpr Expect Unchecked{std::nullopt, -1};

// The rows fill these fields by position, so a new field must go into each row at the same place.
// Times are in ms; the steady, peak and rms figures are in counts for a step of 10000.
struct Case {
    const char* name;
    Shape shape;
    int count;
    double dtMs;
    double bandPercent;
    Expect rise, peakTime, overshootPercent, settling, steady, peakAfter, rmsAfter;
    int crossings; // -1: checked apart
};

void check(const char* what, const Expect& e, std::optional<double> got, const std::string& where)
{
    SCOPED_TRACE(where + " " + what);
    // Keeps the dereferences below valid: past this line both values are there or neither is. A
    // failure leaves only this helper, so the row's other figures are still checked.
    ASSERT_EQ(got.has_value(), e.value.has_value());
    if (got) {
        EXPECT_NEAR(*got, *e.value, e.tolerance);
    }
}

TEST(StepMetrics, AnalyticResponsesGiveTheirKnownFigures)
{
    const double overshoot2 = std::exp(-std::numbers::pi * Zeta / std::sqrt(1 - Zeta * Zeta));
    const double tp = std::numbers::pi / Wd;
    // The rise is the time from 90 % to 10 % of the error. The search stops at tp because the
    // function falls from 0 to there and climbs again afterwards.
    const double rise2 = solve(SecondOrder, 0.1, 0, tp) - solve(SecondOrder, 0.9, 0, tp);
    double settle2 = 0; // the last time the function itself is outside +/-2 %
    // The ringing leaves the band again after its first entry, so the scan runs over the whole
    // record and keeps the last time outside. Its 0.001 ms grid is fine against the 0.06 ms
    // tolerance.
    for (double t = 0; t <= 100; t += 0.001)
        if (std::abs(SecondOrder(t)) > 0.02) settle2 = t;
    double steady2 = 0; // mean of the last 200 of 2000 samples, before rounding
    // Samples 1801 to 2000 are the last tenth of the record, 90.05 to 100 ms. The factor 10000
    // turns u into counts for the positive step.
    for (int i = 1801; i <= 2000; ++i) steady2 += 10000 * SecondOrder(i * 0.05) / 200;
    const double riseCos = (std::acos(0.1) - std::acos(0.9)) / Wn;
    // Half periods of 10 ms put the zeros at 5, 15, ... 95 ms, ten in all. The + 0.5 where this is
    // used keeps a quotient a hair under 10 from being cut to 9.
    const double periodsCos = 100.0 * Wn / std::numbers::pi; // zeros of cos in 0..100 ms
    // Time tolerances are on the scale of the 0.05 ms between samples. In "first order" the error
    // rounds to 0 counts from about 49.5 ms on: it has reached zero, so peak and rms afterwards
    // exist and are 0, yet its sign never changes and the crossings stay 0. "constant zero" has no
    // such figures, and settles at its first sample, 0.3 ms. The wide band row settles at 5 ln 19
    // = 14.72 ms with 0.05 of 10000 = 500 counts left over.
    const Case cases[] = {
        {"first order",
         FirstOrder,
         2000,
         0.05,
         2,
         {Tau * std::log(9.0), 0.02},
         Absent,
         {0, 0},
         {Tau * std::log(50.0), 0.06},
         {0, 0.01},
         {0, 0},
         {0, 0},
         0},
        {"second order",
         SecondOrder,
         2000,
         0.05,
         2,
         {rise2, 0.02},
         {tp, 0.05},
         {100 * overshoot2, 0.05},
         {settle2, 0.06},
         {steady2, 0.5},
         {10000 * overshoot2, 2},
         Unchecked,
         -1},
        {"never settles",
         Undamped,
         2000,
         0.05,
         2,
         {riseCos, 0.02},
         {std::numbers::pi / Wn, 0.05},
         {100, 0.01},
         Absent,
         {},
         {10000, 0},
         {10000 / std::sqrt(2.0), 100},
         int(periodsCos + 0.5)},
        {"never crosses zero",
         Offset,
         2000,
         0.05,
         2,
         {Tau * std::log(0.85 / 0.05), 0.02},
         Absent,
         {0, 0},
         Absent,
         Absent,
         Absent,
         Absent,
         0},
        {"never crosses, wide band",
         Offset,
         2000,
         0.05,
         10,
         {Tau * std::log(0.85 / 0.05), 0.02},
         Absent,
         {0, 0},
         {Tau * std::log(0.95 / 0.05), 0.06},
         {500, 1},
         Absent,
         Absent,
         0},
        {"one sample",
         [](double) { return 1.0; },
         1,
         0.3,
         2,
         Absent,
         Absent,
         {0, 0},
         Absent,
         Absent,
         Absent,
         Absent,
         0},
        {"constant zero",
         [](double) { return 0.0; },
         500,
         0.3,
         2,
         Absent,
         Absent,
         {0, 0},
         {0.3, 1e-9},
         {0, 0},
         Absent,
         Absent,
         0},
        {"constant half",
         [](double) { return 0.5; },
         500,
         0.3,
         2,
         Absent,
         Absent,
         {0, 0},
         Absent,
         Absent,
         Absent,
         Absent,
         0},
    };
    for (const Case& c : cases) {
        // Both directions share one row, since all figures but the steady error are magnitudes or
        // times and must not depend on the sign of the step.
        for (int step : {10000, -10000}) {
            const std::string where = std::string(c.name) + ", S = " + std::to_string(step);
            // The band is given as a fraction with a minimum of 1 count: 2 % of 10000 is 200
            // counts, so the minimum plays no part here.
            const StepMetrics m = computeStepMetrics(sampled(c.shape, step, c.count, c.dtMs), {c.bandPercent / 100, 1});
            check("rise", c.rise, m.riseTimeMs, where);
            check("peak time", c.peakTime, m.peakTimeMs, where);
            check("overshoot %", c.overshootPercent, m.overshootPercent, where);
            // One percent of a 10000 step is 100 counts, so this factor holds only for the step
            // sizes of this loop.
            EXPECT_NEAR(m.overshootCounts, m.overshootPercent * 100, 0.5) << where;
            check("settling", c.settling, m.settlingTimeMs, where);
            if (!m.settlingTimeMs) {
                EXPECT_FALSE(m.steadyStateError.has_value())
                    << where << ": a run that did not settle has no steady error";
            }
            // A copy, because the sign is turned for the negative step while the row serves both.
            Expect steady = c.steady; // the rows give it for a positive step
            if (steady.value) *steady.value *= step > 0 ? 1 : -1;
            check("steady error", steady, m.steadyStateError, where);
            check("peak after crossing", c.peakAfter, m.peakErrorAfterCrossing, where);
            if (c.rmsAfter.tolerance >= 0) check("rms after crossing", c.rmsAfter, m.rmsErrorAfterCrossing, where);
            if (c.crossings >= 0) {
                EXPECT_EQ(m.zeroCrossings, c.crossings) << where;
            }
        }
    }
}

TEST(StepMetrics, SecondOrderDecaysBetweenItsCrossings)
{
    const StepMetrics m = computeStepMetrics(sampled(SecondOrder, 10000, 2000, 0.05));
    // A zero every half period from the first; the envelope stays above
    // half a count for the whole 100 ms.
    const double firstZero = (std::numbers::pi - std::atan(std::sqrt(1 - Zeta * Zeta) / Zeta)) / Wd;
    // The first zero is at 5.76 ms and the next follow 10.21 ms apart: (100 - 5.76) / 10.21 =
    // 9.23, cut to 9, plus the first one gives 10.
    EXPECT_EQ(m.zeroCrossings, int((100 - firstZero) / (std::numbers::pi / Wd)) + 1);
    ASSERT_TRUE(m.rmsErrorAfterCrossing);
    EXPECT_GT(*m.rmsErrorAfterCrossing, 0);
    // A steady sine has an rms of 0.71 of its peak. Staying under half shows that the decay after
    // the crossing went into the figure.
    EXPECT_LT(*m.rmsErrorAfterCrossing, *m.peakErrorAfterCrossing / 2);
}

TEST(StepMetrics, OvershootIsTheResultLinesFigureAsAMagnitude)
{
    for (int step : {1000, -1000}) {
        StepRecord r = sampled(SecondOrder, step, 400, 0.05);
        // stepOvershoot takes a capture buffer, whose samples start at index 1, while the record
        // holds them from index 0. The leading 0 fills the slot of the move.
        std::vector<int16_t> buffer{0};
        buffer.insert(buffer.end(), r.error.begin(), r.error.end());
        // stepOvershoot keeps the sign of the excursion, below zero for a positive step, so its
        // magnitude is compared.
        EXPECT_EQ(computeStepMetrics(r).overshootCounts, std::abs(stepOvershoot(buffer, r.sampleCount(), step)));
    }
}

TEST(StepMetrics, BandIsAFractionOfTheStepButAtLeastItsMinimum)
{
    const SettlingBand band;
    EXPECT_DOUBLE_EQ(band.halfWidth(1000), 20);
    EXPECT_DOUBLE_EQ(band.halfWidth(-1000), 20);
    // 2 % of 10 would be 0.2 count, which whole-number errors could meet only at exactly 0, so the
    // minimum of 1 takes over.
    EXPECT_DOUBLE_EQ(band.halfWidth(10), 1);
    // Inside +/-1 from the second sample on: settled there, not at the first.
    StepRecord r;
    r.stepSize = 10;
    r.timeMs = {0.3, 0.6, 0.9};
    // 1 and -1 lie exactly on the edge of the band, which counts as inside.
    r.error = {10, 1, -1};
    EXPECT_EQ(computeStepMetrics(r).settlingTimeMs, 0.6);
}

// An axis that rests with an error (gravity on a vertical axis, friction)
// steps from that error and comes back to it: every figure is the one of the
// same response about zero.
TEST(StepMetrics, AStandingErrorAtRestIsTheBaseline)
{
    struct Case {
        const char* name;
        Shape shape;
        int16_t standing;
    };
    const Case cases[] = {
        {"second order, gravity holding 40", SecondOrder, 40},
        {"second order, held the other way", SecondOrder, -40},
        {"first order, friction holding 300", FirstOrder, 300},
        {"first order at zero", FirstOrder, 0},
    };
    for (const Case& c : cases)
        for (int step : {1000, -1000}) {
            SCOPED_TRACE(std::string(c.name) + ", S = " + std::to_string(step));
            const StepRecord aboutZero = sampled(c.shape, step, 2000, 0.05);
            StepRecord held = aboutZero;
            // The shift is applied after rounding and in whole counts, so taking the baseline off
            // again restores the same samples exactly. The largest value, 1000 + 300, fits 16
            // bits.
            for (int16_t& e : held.error) e = static_cast<int16_t>(e + c.standing);
            held.standingError = c.standing;
            const StepMetrics want = computeStepMetrics(aboutZero), got = computeStepMetrics(held);
            ASSERT_TRUE(got.riseTimeMs && got.settlingTimeMs && got.steadyStateError && want.steadyStateError);
            EXPECT_NEAR(*got.steadyStateError, *want.steadyStateError, 1e-9) << "not the error it stands with";
            EXPECT_EQ(got.zeroCrossings, want.zeroCrossings);
            // Comparing the printed cells covers each column, including a figure absent on both
            // sides, and ignores differences below the printed decimals.
            for (const MetricColumn& column : MetricColumns)
                EXPECT_EQ(metricCell(column, got, nullptr), metricCell(column, want, nullptr)) << column.title;
        }
}

TEST(StepMetrics, RecordsThatCannotBeMeasuredGiveNoFigures)
{
    StepRecord empty;
    empty.stepSize = 1000;
    // Has samples but no step to take shares of; the other record has a step but no samples.
    StepRecord noStep = sampled(FirstOrder, 1000, 10, 0.3);
    noStep.stepSize = 0;
    for (const StepRecord& r : {empty, noStep}) {
        const StepMetrics m = computeStepMetrics(r);
        EXPECT_FALSE(m.riseTimeMs || m.peakTimeMs || m.settlingTimeMs || m.peakErrorAfterCrossing);
    }
}

TEST(MetricCells, ShowValueChangeAgainstBaselineAndWhatIsAbsent)
{
    // Both keep the same default step size, so changes in counts are shown as plain counts.
    StepMetrics run, base;
    run.overshootCounts = 57;
    base.overshootCounts = 120;
    run.settlingTimeMs = 12.5;
    // Columns are picked by position, here and in the next test: one inserted ahead of them shifts
    // these indices.
    const MetricColumn& overshoot = MetricColumns[2];
    const MetricColumn& settling = MetricColumns[4];
    EXPECT_EQ(metricCell(overshoot, run, nullptr), "57");
    EXPECT_EQ(metricCell(overshoot, run, &base), "57 (-63)");
    EXPECT_EQ(metricCell(overshoot, base, &run), "120 (+63)");
    EXPECT_EQ(metricCell(settling, run, nullptr), "12.500");
    EXPECT_EQ(metricCell(settling, run, &base), "12.500"); // nothing to compare with
    EXPECT_EQ(metricCell(settling, base, &run), "not settled");
}

// Counts grow with the step: against a baseline of another size a figure in
// counts compares by its share of each one's step; times and shares as ever.
TEST(MetricCells, AcrossStepSizesCountsCompareInPercentOfTheStep)
{
    StepMetrics big, small, back;
    big.stepSize = 1000;
    big.overshootCounts = 1335;
    big.settlingTimeMs = 40;
    small.stepSize = 200;
    small.overshootCounts = 305;
    small.settlingTimeMs = 12.5;
    back = big;
    back.stepSize = -1000;
    back.overshootCounts = 1300;
    const MetricColumn& overshoot = MetricColumns[2];
    const MetricColumn& settling = MetricColumns[4];
    EXPECT_EQ(metricCell(overshoot, big, &small), "1335 (-19.0 % of step)"); // 133.5 % against 152.5 %
    EXPECT_EQ(metricCell(overshoot, small, &big), "305 (+19.0 % of step)");
    // 1300 - 1335 = -35. Step sizes are compared by magnitude, so a reversed step still compares
    // in counts.
    EXPECT_EQ(metricCell(overshoot, back, &big), "1300 (-35)") << "the same size the other way: counts";
    EXPECT_EQ(metricCell(settling, big, &small), "40.000 (+27.500)");
    // Ties the flag to the key's suffix, so a new column in counts cannot be added without being
    // marked as one.
    for (const MetricColumn& column : MetricColumns)
        EXPECT_EQ(column.inCounts, column.key.ends_with("_counts")) << column.title;
}

} // namespace
