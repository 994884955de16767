/*
 * Turns a stored sweep into the cells of the runs table, one function per column, which takes the
 * run and the set's baseline or null. The cells with a figure go through withChange, which adds
 * the difference from the baseline when both runs have that figure; the rest describe the run
 * itself. sweepLegendName names a run by the same gains label as the Gains column.
 */
#include "freqrun/SweepRunColumns.h"

#include "drive/DriveRegisterMap.h"
#include "freqrun/SweepTexts.h"
#include "workbench/RunLabels.h"

#include <QDateTime>

#include <cmath>
#include <optional>

namespace zephan {

namespace {

using B = const ShownSweep*;
using freqresp::LoopFigures;

// Against the baseline, unless the run is the baseline.
const LoopFigures* comparedWith(const ShownSweep& run, B baseline)
{
    // Compared by address: the baseline must point at the very object in the set, since a copy of
    // it would be compared with itself and show changes of +0.0.
    return baseline && baseline != &run ? &baseline->figures : nullptr;
}

QString withChange(const std::optional<double>& value, const std::optional<double>& base, const QString& text)
{
    if (!value || !base) return text;
    // With 42.0 against a baseline of 40.5 the cell gains " (+1.5)". A negative change brings its
    // own minus, so a sign is added for zero and up.
    const double change = *value - *base;
    return text + QStringLiteral(" (%1%2)").arg(change >= 0 ? "+" : "").arg(change, 0, 'f', 1);
}

// One figure's column: its value in the figures and its unit.
template <std::optional<double> LoopFigures::*Figure>
QString figureCell(const ShownSweep& r, B b, const char* unit)
{
    const LoopFigures* base = comparedWith(r, b);
    return withChange(r.figures.*Figure, base ? base->*Figure : std::nullopt,
                      figureText(r.figures.*Figure, unit, NoFigureCell));
}

std::optional<double> peakDb(const LoopFigures& f)
{
    return f.peakSensitivity ? std::optional(f.peakSensitivity->db) : std::nullopt;
}

QString outcomeCell(const ShownSweep& r)
{
    const FrequencyResponse& response = r.record.response;
    // A run that did not complete shows its reason alone; the notes below apply to completed ones.
    if (!response.completed()) return QString::fromStdString(response.whyNotCompleted());
    QStringList cell{QStringLiteral("completed")};
    if (response.sweep.warnings.figuresUntrusted()) cell << QStringLiteral("the drive faulted: no suggestion");
    if (const QString unsure = unsurePointsText(response.sweep); !unsure.isEmpty()) cell << unsure;
    return cell.join(QStringLiteral("; "));
}

std::vector<SweepRunColumn> makeColumns()
{
    // The lambdas must not capture anything, because cell is a plain function pointer. The order
    // of the entries is the order sweepRunColumns hands out.
    return {
        {"Run",
         [](const ShownSweep& r, B b) {
             return QStringLiteral("#%1").arg(r.number) + (b == &r ? QStringLiteral(" baseline") : QString()) +
                    (r.record.response.completed() ? QString() : QStringLiteral(" (incomplete)"));
         }},
        {"Axis", [](const ShownSweep& r,
                    B) { return QStringLiteral("%1 (%2)").arg(r.record.response.axis).arg(r.record.response.model); }},
        {"Gains",
         [](const ShownSweep& r, B) {
             const freqresp::DriveGains& g = r.record.response.gains;
             return QString::fromStdString(gainsLabel(g.kp, g.ki, g.kd, g.kdIndex));
         }},
        {"Loop",
         [](const ShownSweep& r, B) {
             // The label takes whole ticks, so the period in seconds is divided by the tick's
             // length. lround absorbs the error of the division: 4.9999999 becomes 5, where a cast
             // would give 4.
             const freqresp::LoopTiming& t = r.record.response.timing;
             return QString::fromStdString(
                 effectiveLoopLabel(int32_t(std::lround(t.servoPeriodS / LoopTickSeconds)), t.interpolPoints));
         }},
        {"Bandwidth -3 dB of T",
         [](const ShownSweep& r, B b) { return figureCell<&LoopFigures::bandwidthHz>(r, b, "Hz"); }},
        {"Crossover", [](const ShownSweep& r, B b) { return figureCell<&LoopFigures::crossoverHz>(r, b, "Hz"); }},
        {"Phase margin",
         [](const ShownSweep& r, B b) { return figureCell<&LoopFigures::phaseMarginDeg>(r, b, "deg"); }},
        {"Gain margin",
         [](const ShownSweep& r, B b) {
             const LoopFigures* base = comparedWith(r, b);
             return withChange(r.figures.gainMarginDb, base ? base->gainMarginDb : std::nullopt,
                               gainMarginText(r.figures, NoFigureCell));
         }},
        {"Peak |S|",
         [](const ShownSweep& r, B b) {
             const LoopFigures* base = comparedWith(r, b);
             return withChange(peakDb(r.figures), base ? peakDb(*base) : std::nullopt,
                               peakSensitivityText(r.figures.peakSensitivity, NoFigureCell));
         }},
        {"Points", [](const ShownSweep& r, B) { return QString::number(r.record.response.sweep.points.size()); }},
        {"Measured",
         [](const ShownSweep& r, B) {
             // The clock's own unit varies by platform; QDateTime takes milliseconds and shows
             // them in local time.
             const auto ms =
                 std::chrono::duration_cast<std::chrono::milliseconds>(r.record.measuredAt.time_since_epoch());
             return QDateTime::fromMSecsSinceEpoch(ms.count()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
         }},
        {"Outcome", [](const ShownSweep& r, B) { return outcomeCell(r); }},
        {"Source", [](const ShownSweep& r, B) { return QString::fromStdString(r.record.source); }},
    };
}

} // namespace

const std::vector<SweepRunColumn>& sweepRunColumns()
{
    // Built on the first call and kept for the life of the program, so the reference may be held.
    static const std::vector<SweepRunColumn> columns = makeColumns();
    return columns;
}

QString sweepLegendName(const ShownSweep& run)
{
    const freqresp::DriveGains& g = run.record.response.gains;
    return QStringLiteral("#%1  ").arg(run.number) + QString::fromStdString(gainsLabel(g.kp, g.ki, g.kd, g.kdIndex));
}

} // namespace zephan
