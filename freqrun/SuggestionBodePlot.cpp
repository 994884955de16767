/*
 * Draws one or two gain forecasts as curves in two axis rects, one above the other, that share a
 * frequency range. The constructor lays out the rects and ties their ranges together once. After
 * that, each showForecasts call drops the old curves, lists the new ones in a table, cuts them to
 * the measured range, adds them through curve and refits the axes. The helpers at the top turn
 * loop points into the key and value vectors that QCustomPlot takes.
 */
#include "freqrun/SuggestionBodePlot.h"

#include "freqrun/SuggestionPens.h"
#include "workbench/LegendBelow.h"
#include "workbench/RunStyle.h"

#include <algorithm>
#include <iterator>

namespace zephan {

namespace {

enum class Quantity { OpenLoopDb, SensitivityDb, OpenLoopDeg };

// Phases of L unwrapped along the frequency axis, so a curve does not jump
// by 360 degrees.
QVector<double> values(const std::vector<freqresp::LoopPoint>& points, Quantity q)
{
    QVector<double> v;
    double previousDeg = 0.0;
    for (const freqresp::LoopPoint& p : points) {
        switch (q) {
        case Quantity::OpenLoopDb:
            v << freqresp::decibels(std::abs(p.openLoop()));
            break;
        case Quantity::SensitivityDb:
            v << freqresp::decibels(std::abs(p.sensitivity));
            break;
        case Quantity::OpenLoopDeg: {
            double deg = freqresp::degrees(p.openLoop());
            // Adds the whole turns that bring this phase nearest to the one before: after -175, a
            // raw 170 gives round(-345 / 360) = -1 and becomes -190. The first point stays as it
            // is. Neighbouring points must lie less than half a turn apart for this to pick the
            // right turn.
            if (!v.isEmpty()) deg += 360.0 * std::round((previousDeg - deg) / 360.0);
            v << deg;
            previousDeg = deg;
            break;
        }
        }
    }
    return v;
}

QVector<double> frequencies(const std::vector<freqresp::LoopPoint>& points)
{
    QVector<double> hz;
    for (const freqresp::LoopPoint& p : points) hz << p.hz;
    return hz;
}

void useLogFrequency(QCPAxis* axis)
{
    axis->setScaleType(QCPAxis::stLogarithmic);
    axis->setTicker(QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog));
}

} // namespace

SuggestionBodePlot::SuggestionBodePlot(QWidget* parent) : QCustomPlot(parent)
{
    legend->setFont(QFont(font().family(), 8));
    placeLegendBelow(*this, 2);
    // The phase between the magnitude and the legend, their axes aligned.
    magnitude_ = axisRect();
    phase_ = new QCPAxisRect(this);
    plotLayout()->insertRow(1);
    plotLayout()->addElement(1, 0, phase_);
    // One factor for each row. QCustomPlot takes only positive factors, so the legend's row gets a
    // tiny one and stays near its minimum height.
    plotLayout()->setRowStretchFactors({1.0, 1.0, 0.001});
    legend->setVisible(true);
    auto* margins = new QCPMarginGroup(this);
    // One group for both sides keeps the plot areas equally wide even when the tick labels differ
    // in width.
    for (QCPAxisRect* rect : {magnitude_, phase_}) rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    for (QCPAxisRect* rect : {magnitude_, phase_}) {
        useLogFrequency(rect->axis(QCPAxis::atBottom));
        rect->setRangeDrag(Qt::Horizontal);
        rect->setRangeZoom(Qt::Horizontal);
    }
    // The two share the frequency axis.
    connect(magnitude_->axis(QCPAxis::atBottom), qOverload<const QCPRange&>(&QCPAxis::rangeChanged),
            phase_->axis(QCPAxis::atBottom), qOverload<const QCPRange&>(&QCPAxis::setRange));
    // The two connections do not chase each other for ever: setRange returns without a signal when
    // the range is already the one given.
    connect(phase_->axis(QCPAxis::atBottom), qOverload<const QCPRange&>(&QCPAxis::rangeChanged),
            magnitude_->axis(QCPAxis::atBottom), qOverload<const QCPRange&>(&QCPAxis::setRange));
    magnitude_->axis(QCPAxis::atLeft)->setLabel(QStringLiteral("|L|, |S| [dB]"));
    phase_->axis(QCPAxis::atLeft)->setLabel(QStringLiteral("Phase of L [deg]"));
    phase_->axis(QCPAxis::atBottom)->setLabel(QStringLiteral("Frequency [Hz]"));
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
}

// Adds an empty graph that the plot owns until clearGraphs. With a scatter shape it shows points
// and no line; with ssNone it shows a line alone.
QCPGraph* SuggestionBodePlot::curve(QCPAxisRect* rect, const QString& name, const QPen& pen,
                                    QCPScatterStyle::ScatterShape points)
{
    QCPGraph* g = addGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
    g->setName(name);
    g->setPen(pen);
    if (points != QCPScatterStyle::ssNone) {
        g->setLineStyle(QCPGraph::lsNone);
        g->setScatterStyle(QCPScatterStyle(points, pen.color(), 6));
    }
    return g;
}

void SuggestionBodePlot::showForecasts(const GainForecast& measured, const GainForecast* suggested)
{
    clearGraphs();
    const QPen measuredPen = runPen(MeasuredGainsPen);
    const QPen suggestedPen = runPen(SuggestedGainsPen);
    QPen sPen = suggestedPen;
    sPen.setStyle(Qt::DashLine);
    // Points into the caller's forecasts, which is enough because the list lives no longer than
    // this call. An empty name marks a phase curve, whose magnitude partner with the same pen
    // already stands in the legend.
    struct Curve {
        const std::vector<freqresp::LoopPoint>* points;
        QCPAxisRect* rect;
        Quantity quantity;
        QString name;
        QPen pen;
        QCPScatterStyle::ScatterShape shape;
    };
    std::vector<Curve> curves{
        {&measured.onMeasured, magnitude_, Quantity::OpenLoopDb, QStringLiteral("L measured"), measuredPen,
         QCPScatterStyle::ssDisc},
        {&measured.onMeasured, magnitude_, Quantity::SensitivityDb, QStringLiteral("S measured"), measuredPen,
         QCPScatterStyle::ssCircle},
        {&measured.onMeasured, phase_, Quantity::OpenLoopDeg, QString(), measuredPen, QCPScatterStyle::ssDisc},
    };
    if (suggested) {
        curves.insert(
            curves.end(),
            {{&suggested->model, magnitude_, Quantity::OpenLoopDb, QStringLiteral("L suggested"), suggestedPen,
              QCPScatterStyle::ssNone},
             {&suggested->model, magnitude_, Quantity::SensitivityDb, QStringLiteral("S suggested"), sPen,
              QCPScatterStyle::ssNone},
             {&suggested->onMeasured, magnitude_, Quantity::OpenLoopDb, QStringLiteral("L suggested, measured plant"),
              suggestedPen, QCPScatterStyle::ssTriangle},
             {&suggested->model, phase_, Quantity::OpenLoopDeg, QString(), suggestedPen, QCPScatterStyle::ssNone},
             {&suggested->onMeasured, phase_, Quantity::OpenLoopDeg, QString(), suggestedPen,
              QCPScatterStyle::ssTriangle}});
    }
    // The measured range and an octave beyond: the model's grid runs up to
    // the servo loop's Nyquist frequency, far above what was measured.
    const double fromHz = measured.onMeasured.empty() ? 0.0 : measured.onMeasured.front().hz / 2;
    // Points measured from 10 to 400 Hz show 5 to 800 Hz. Without measured points the bounds are 0
    // and 1e9. Taking front and back as the limits needs points in rising frequency.
    const double toHz = measured.onMeasured.empty() ? 1e9 : measured.onMeasured.back().hz * 2;
    for (const Curve& c : curves) {
        std::vector<freqresp::LoopPoint> shown;
        // Cut before plotting, not by the axis range, so that the rescaling below fits only what
        // is shown.
        std::copy_if(c.points->begin(), c.points->end(), std::back_inserter(shown),
                     [&](const freqresp::LoopPoint& p) { return p.hz >= fromHz && p.hz <= toHz; });
        QCPGraph* g = curve(c.rect, c.name, c.pen, c.shape);
        // The true says the keys are already sorted, so QCustomPlot does not sort them again.
        g->setData(frequencies(shown), values(shown, c.quantity), true);
        if (c.name.isEmpty()) g->removeFromLegend();
    }
    for (QCPAxisRect* rect : {magnitude_, phase_}) {
        rect->axis(QCPAxis::atBottom)->rescale(true);
        QCPAxis* value = rect->axis(QCPAxis::atLeft);
        value->rescale(true);
        // Widens the range by a tenth about its middle: -40 to 10 becomes -42.5 to 12.5.
        value->scaleRange(1.1, value->range().center()); // the points at the ends whole
    }
    replot(rpQueuedReplot);
}

} // namespace zephan
