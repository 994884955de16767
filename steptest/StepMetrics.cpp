/*
 * Works out the figures of a recorded step response and formats them as table cells.
 * computeStepMetrics takes the standing error off each sample and divides by the step to get u,
 * which is 1 with the whole step still to go and 0 at the target; the helpers then scan u or the
 * error in counts. Figures are computed even when the run's warnings void them. It is
 * MetricColumn::of that holds those back, and metricCell goes through it for the run and the
 * baseline alike.
 */
#include "steptest/StepMetrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zephan {

namespace {

constexpr double RiseUpper = 0.9;
constexpr double RiseLower = 0.1;

// Time at which the line between samples i-1 and i meets `level`.
double crossingTime(const StepRecord& r, const std::vector<double>& u, int i, double level)
{
    // The first sample has no predecessor, and two equal values would divide by zero below; both
    // cases take the sample's own time.
    if (i == 0 || u[i] == u[i - 1]) return r.timeMs[i];
    // With u at 0.95 at 2 ms and 0.85 at 3 ms, the level 0.9 is met halfway, at 2.5 ms.
    const double f = (level - u[i - 1]) / (u[i] - u[i - 1]);
    return r.timeMs[i - 1] + f * (r.timeMs[i] - r.timeMs[i - 1]);
}

// Scans forward in three steps: to the first sample at 0.9 or above, on to the first one below it,
// then to the first at or below 0.1. Running out of samples in any step means no rise time. The
// last two may stop at the same sample: a fall from 1 to 0 within 1 ms gives 0.9 - 0.1 = 0.8 ms.
std::optional<double> riseTime(const StepRecord& r, const std::vector<double>& u)
{
    const int n = static_cast<int>(u.size());
    int i = 0;
    while (i < n && u[i] < RiseUpper) ++i;
    while (i < n && u[i] >= RiseUpper) ++i;
    if (i == n) return std::nullopt;
    const double t90 = crossingTime(r, u, i, RiseUpper);
    while (i < n && u[i] > RiseLower) ++i;
    if (i == n) return std::nullopt;
    return crossingTime(r, u, i, RiseLower) - t90;
}

// Walks back from the end, so a late excursion out of the band postpones settling. i stops at the
// first sample of the last unbroken stretch inside the band; when the final sample is outside,
// there is no such stretch. The result is that sample's own time, without interpolation.
std::optional<double> settlingTime(const StepRecord& r, const std::vector<double>& error, double halfWidth)
{
    int i = r.sampleCount();
    while (i > 0 && std::abs(error[i - 1]) <= halfWidth) --i;
    if (i == r.sampleCount()) return std::nullopt;
    return r.timeMs[i];
}

// First sample at or past zero after the error has left zero towards the step.
std::optional<int> firstCrossing(const std::vector<double>& u)
{
    // Samples at or below zero before the error first turns positive are skipped, or a run that
    // begins at zero would count as crossed at once.
    const auto departed = std::find_if(u.begin(), u.end(), [](double v) { return v > 0; });
    const auto crossed = std::find_if(departed, u.end(), [](double v) { return v <= 0; });
    if (crossed == u.end()) return std::nullopt;
    return static_cast<int>(crossed - u.begin());
}

// Compares each nonzero sample with the last nonzero one, so 3, 0, -2 counts as one crossing and
// 3, 0, 2 as none.
int zeroCrossings(const std::vector<double>& error)
{
    int crossings = 0;
    int sign = 0;
    for (double e : error) {
        const int s = (e > 0) - (e < 0);
        if (s != 0 && sign != 0 && s != sign) ++crossings;
        if (s != 0) sign = s;
    }
    return crossings;
}

std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

double SettlingBand::halfWidth(int stepSize) const
{
    // With the default band a step of 1000 gives 20 counts; a step of 20 would give 0.4 and gets
    // the minimum of 1.
    return std::max(std::abs(double(stepSize)) * fractionOfStep, minimumCounts);
}

StepMetrics computeStepMetrics(const StepRecord& r, const SettlingBand& band)
{
    StepMetrics m;
    // Set ahead of the early return, so a record without usable samples still carries its flags
    // and step size.
    m.trusted = !r.warnings.figuresUntrusted();
    m.fromRest = !r.warnings.has(WarningKind::NotAtRest);
    m.stepSize = r.stepSize;
    const int n = r.sampleCount();
    if (n == 0 || r.stepSize == 0 || static_cast<int>(r.timeMs.size()) != n) return m;
    // From the error the axis stood with: the step's own part of the error.
    std::vector<double> error(n), u(n);
    for (int i = 0; i < n; ++i) {
        error[i] = double(r.error[i]) - r.standingError;
        // The signed step makes both directions read alike: an error of -40 in a step of -50 gives
        // 0.8.
        u[i] = error[i] / r.stepSize;
    }

    m.riseTimeMs = riseTime(r, u);
    if (n > 1) {
        // The first sample is left out. Among equal minima the earliest is taken, so the peak time
        // is when that depth was first reached.
        const auto peak = std::min_element(u.begin() + 1, u.end());
        if (*peak < 0) {
            m.peakTimeMs = r.timeMs[peak - u.begin()];
            m.overshootPercent = -*peak * 100.0;
            m.overshootCounts = std::abs(error[peak - u.begin()]);
        }
    }
    m.settlingTimeMs = settlingTime(r, error, band.halfWidth(r.stepSize));

    if (m.settlingTimeMs) {
        // A tenth of the samples, rounded up: 100 give 10, 101 give 11, and 5 give 1.
        const int tail = std::max(1, (n + 9) / 10);
        double sum = 0;
        for (int i = n - tail; i < n; ++i) sum += error[i];
        m.steadyStateError = sum / tail;
    }

    if (const std::optional<int> from = firstCrossing(u)) {
        double peak = 0, squares = 0;
        for (int i = *from; i < n; ++i) {
            peak = std::max(peak, std::abs(error[i]));
            squares += error[i] * error[i];
        }
        m.peakErrorAfterCrossing = peak;
        // The divisor is at least 1, because firstCrossing returns an index below n.
        m.rmsErrorAfterCrossing = std::sqrt(squares / (n - *from));
    }
    m.zeroCrossings = zeroCrossings(error);
    return m;
}

// Columns with {} as absent text always yield a value, zero where nothing happened, so that text
// is never shown. The trailing flags go by position, needsRest before inCounts, which is why a
// column in counts spells out false first.
const std::array<MetricColumn, 9> MetricColumns = {{
    {"Rise ms", "rise_ms", 3, "none", [](const StepMetrics& m) { return m.riseTimeMs; }, true},
    {"Peak ms", "peak_ms", 3, "no overshoot", [](const StepMetrics& m) { return m.peakTimeMs; }},
    {"Overshoot",
     "overshoot_counts",
     0,
     {},
     [](const StepMetrics& m) { return std::optional(m.overshootCounts); },
     false,
     true},
    {"Overshoot %", "overshoot_pct", 1, {}, [](const StepMetrics& m) { return std::optional(m.overshootPercent); }},
    {"Settling ms", "settling_ms", 3, "not settled", [](const StepMetrics& m) { return m.settlingTimeMs; }},
    {"Steady error", "steady_error_counts", 1, "not settled", [](const StepMetrics& m) { return m.steadyStateError; },
     false, true},
    {"Peak after 0", "peak_after_crossing_counts", 0, "never crossed",
     [](const StepMetrics& m) { return m.peakErrorAfterCrossing; }, false, true},
    {"RMS after 0", "rms_after_crossing_counts", 1, "never crossed",
     [](const StepMetrics& m) { return m.rmsErrorAfterCrossing; }, false, true},
    {"Crossings", "crossings", 0, {}, [](const StepMetrics& m) { return std::optional(double(m.zeroCrossings)); }},
}};

bool MetricColumn::voided(const StepMetrics& metrics) const
{
    return !metrics.trusted || (needsRest && !metrics.fromRest);
}

std::optional<double> MetricColumn::of(const StepMetrics& metrics) const
{
    if (voided(metrics)) return std::nullopt;
    return value(metrics);
}

std::string metricCell(const MetricColumn& column, const StepMetrics& run, const StepMetrics* baseline)
{
    const std::optional<double> value = column.of(run);
    if (!value) return std::string(column.voided(run) ? NoFigureText : column.absentText);
    std::string cell = fixed(*value, column.decimals);
    if (!baseline) return cell;
    const std::optional<double> base = column.of(*baseline);
    // Without a baseline figure there is nothing to compare, and the plain value stands.
    if (!base) return cell;
    const auto change = [](double by, int decimals) { return (by >= 0 ? "+" : "") + fixed(by, decimals); };
    // Counts of a step of 50 and of 1000 are not alike: their share of each step is.
    if (column.inCounts && std::abs(run.stepSize) != std::abs(baseline->stepSize) && run.stepSize != 0 &&
        baseline->stepSize != 0) {
        // 60 counts on a step of 1000 are 6 %, 5 counts on a step of 50 are 10 %, so the cell
        // reads "60 (-4.0 % of step)" although the count itself is larger.
        const double percent = 100.0 * *value / std::abs(run.stepSize) - 100.0 * *base / std::abs(baseline->stepSize);
        return cell + " (" + change(percent, 1) + " % of step)";
    }
    return cell + " (" + change(*value - *base, column.decimals) + ")";
}

} // namespace zephan
