/*
 * Builds the suggestion's table as text, row by row, from one or two gain forecasts. Each row
 * pairs a label with a function that formats one figure, and forecastRows applies that function to
 * both forecasts, so the two cells of a row cannot differ in figure, unit or rounding.
 */
#include "freqrun/ForecastTable.h"

#include "freqrun/SweepTexts.h"

#include <functional>

namespace zephan {

namespace {

QString figure(const std::optional<double>& v, const char* unit)
{
    // One decimal and the unit, 12.34 becoming "12.3 Hz"; a figure that was not found is said in
    // words, not shown as zero.
    return v ? QStringLiteral("%1 %2").arg(*v, 0, 'f', 1).arg(QLatin1String(unit)) : QStringLiteral("none in range");
}

QString peak(const std::optional<freqresp::PeakSensitivity>& p)
{
    return p ? QStringLiteral("%1 dB at %2 Hz").arg(p->db, 0, 'f', 1).arg(p->hz, 0, 'f', 1)
             : QStringLiteral("none in range");
}

} // namespace

std::vector<ForecastRow> forecastRows(const GainForecast& measured, const GainForecast* suggested)
{
    // The order here is the order of the table; a new figure needs only a new entry.
    const struct {
        const char* label;
        std::function<QString(const GainForecast&)> text;
    } rows[] = {
        {"Kp", [](const GainForecast& f) { return QString::number(f.gains.kp); }},
        {"Ki", [](const GainForecast& f) { return QString::number(f.gains.ki); }},
        {"Kd", [](const GainForecast& f) { return QString::number(f.gains.kd); }},
        {"Kd index", [](const GainForecast& f) { return QString::number(f.gains.kdIndex); }},
        {"Crossover", [](const GainForecast& f) { return figure(f.modelFigures.crossoverHz, "Hz"); }},
        {"Phase margin", [](const GainForecast& f) { return figure(f.modelFigures.phaseMarginDeg, "deg"); }},
        {"Gain margin", [](const GainForecast& f) { return gainMarginText(f.modelFigures); }},
        {"Peak |S|", [](const GainForecast& f) { return peak(f.modelFigures.peakSensitivity); }},
        {"Step overshoot",
         [](const GainForecast& f) { return QStringLiteral("%1 %").arg(f.step.overshootPercent(), 0, 'f', 1); }},
        {"Phase margin, measured plant",
         [](const GainForecast& f) { return figure(f.measuredFigures.phaseMarginDeg, "deg"); }},
        {"Peak |S|, measured plant", [](const GainForecast& f) { return peak(f.measuredFigures.peakSensitivity); }},
    };
    std::vector<ForecastRow> out;
    // A null suggested is allowed and leaves that column's cells empty, while the measured
    // forecast is required.
    for (const auto& r : rows)
        out.push_back({QLatin1String(r.label), r.text(measured), suggested ? r.text(*suggested) : QString()});
    return out;
}

} // namespace zephan
