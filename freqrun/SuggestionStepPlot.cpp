/*
 * Draws the predicted step responses as curves over milliseconds, the sweep's gains first and the
 * suggested ones, when given, second. A new call replaces the curves of the one before.
 */
#include "freqrun/SuggestionStepPlot.h"

#include "freqrun/SuggestionPens.h"
#include "workbench/LegendBelow.h"
#include "workbench/RunStyle.h"

namespace zephan {

SuggestionStepPlot::SuggestionStepPlot(QWidget* parent) : QCustomPlot(parent)
{
    xAxis->setLabel(QStringLiteral("Time [ms]"));
    yAxis->setLabel(QStringLiteral("Position / step"));
    legend->setFont(QFont(font().family(), 8));
    placeLegendBelow(*this, 2);
    legend->setVisible(true);
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
}

void SuggestionStepPlot::showForecasts(const GainForecast& measured, const GainForecast* suggested)
{
    clearGraphs();
    const struct {
        const GainForecast* forecast;
        QString name;
        int slot;
    } shown[] = {{&measured, QStringLiteral("Gains of the sweep"), MeasuredGainsPen},
                 {suggested, QStringLiteral("Suggested"), SuggestedGainsPen}};
    for (const auto& s : shown) {
        if (!s.forecast) continue;
        const freqresp::StepResponse& step = s.forecast->step;
        QVector<double> t, position;
        for (size_t k = 0; k < step.position.size(); ++k) {
            // A sample is plotted at the end of its period: with a servo period of 0.001 s, k = 0
            // lands at 1 ms, not at 0.
            t << double(k + 1) * step.servoPeriodS * 1e3;
            position << step.position[k];
        }
        QCPGraph* g = addGraph();
        g->setName(s.name);
        g->setPen(runPen(s.slot));
        // The times rise with k, so true tells QCustomPlot the data is sorted and spares it the
        // sort.
        g->setData(t, position, true);
    }
    rescaleAxes();
    replot(rpQueuedReplot);
}

} // namespace zephan
