#pragma once
// The figures a tuner reads off a step response, computed from a record.
// All work on u = error / S, so both signs of the step read alike, with the
// error counted from the one the axis stood with before the move (zero but
// where gravity or friction held one); times are milliseconds from the move.
// A figure a run does not have is absent.
#include "steptest/StepRecord.h"

#include <array>
#include <optional>
#include <string_view>

namespace zephan {

struct SettlingBand {
    double fractionOfStep = 0.02;
    double minimumCounts = 1.0;

    // Half width of the band in counts for a step of S.
    double halfWidth(int stepSize) const;
};

struct StepMetrics {
    std::optional<double> riseTimeMs;             // u falls from 0.9 to 0.1
    std::optional<double> peakTimeMs;             // at the largest overshoot
    double overshootCounts = 0;                   // magnitude past zero, samples 2..N
    double overshootPercent = 0;                  // of |S|
    std::optional<double> settlingTimeMs;         // from here on inside the band
    std::optional<double> steadyStateError;       // mean of the last 10 % of samples, only once settled
    std::optional<double> peakErrorAfterCrossing; // largest |error| from the first crossing on
    std::optional<double> rmsErrorAfterCrossing;
    int zeroCrossings = 0; // sign changes; samples at zero have no sign
    bool trusted = true;   // false: the drive was lost, garbled or tripped, no figure holds
    bool fromRest = true;  // false: the axis was moving at the start, the rise does not hold
    int stepSize = 0;      // S of the run
};

StepMetrics computeStepMetrics(const StepRecord& record, const SettlingBand& band = {});

// The metrics as the table shows them, in one place: a column title and the
// value of a run, absent where the run has none.
struct MetricColumn {
    std::string_view title;
    std::string_view key; // for scripts: snake_case with the unit ("rise_ms")
    int decimals;
    std::string_view absentText;
    std::optional<double> (*value)(const StepMetrics&);
    bool needsRest = false; // holds only for a run that started at rest
    bool inCounts = false;  // grows with the step: runs of other sizes compare in % of their steps

    // The run's warnings void the figure (drive lost, garbled, tripped; not at rest for the rise).
    bool voided(const StepMetrics& metrics) const;
    // The run's value; absent where the run has none or its warnings void it.
    std::optional<double> of(const StepMetrics& metrics) const;
};
extern const std::array<MetricColumn, 9> MetricColumns;

// "12.34", or "12.34 (-1.20)" against a baseline value; a figure in counts
// against a baseline of another step size by the change in % of each one's
// step, "1335 (-19.0 % of step)". The column's absent text ("not settled")
// when the run has no such value, "n/a" where its warnings void it.
std::string metricCell(const MetricColumn& column, const StepMetrics& run, const StepMetrics* baseline);

} // namespace zephan
