/*
 * Draws sweeps as columns of magnitude over phase and keeps the frequency axes in step. showRuns
 * remembers the run set, has rebuild tear down and remake the whole layout, then has fitAll set
 * the ranges and replot. The set is held by pointer and read again by setQuantities and fitAll, so
 * it must stay alive as long as the plot may use it. In rebuild the order matters: old curves and
 * items go before their axes, the new legend exists before the curves, and the axes are linked
 * once all columns stand.
 */
#include "freqrun/BodePlot.h"

#include "workbench/MapText.h"

#include "freqrun/SweepRunColumns.h"
#include "freqrun/SweepRunSet.h"
#include "workbench/LegendBelow.h"
#include "workbench/PlotFile.h"
#include "workbench/RunStyle.h"

#include <algorithm>
#include <optional>

namespace zephan {

namespace {

constexpr double PointSize = 5.0;
constexpr double MarkSize = 11.0;
constexpr int LegendColumns = 3;
// Around the measured range, on the log axis.
constexpr double FrequencyMargin = 1.25;

QVector<double> vec(const std::vector<double>& v) { return QVector<double>(v.begin(), v.end()); }

// The points of `curve` where `marked` holds, as their own scatter, in `pen`.
QCPGraph* markGraph(QCPAxisRect* rect, const std::vector<double>& hz, const std::vector<double>& value,
                    const std::vector<bool>& marked, QCPScatterStyle::ScatterShape shape, const QPen& pen)
{
    QVector<double> keys, values;
    for (size_t i = 0; i < hz.size(); ++i)
        if (marked[i]) keys << hz[i], values << value[i];
    // No graph is made without a marked point, so callers must expect null.
    if (keys.isEmpty()) return nullptr;
    auto* g = rect->parentPlot()->addGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
    // True tells QCustomPlot that the keys already ascend, so it does not sort them: hz has to
    // come in rising order.
    g->setData(keys, values, true);
    g->setLineStyle(QCPGraph::lsNone);
    // Open and wider than the disc of the curve (11 against 5), so the measured point stays
    // visible inside its mark.
    g->setScatterStyle(QCPScatterStyle(shape, QPen(pen.color(), 1.5), Qt::NoBrush, MarkSize));
    g->removeFromLegend();
    return g;
}

// One run's curve in one rect: the line through its points, the error bars, the marks.
QCPGraph* drawCurve(QCPAxisRect* rect, const std::vector<double>& hz, const std::vector<double>& value,
                    const std::vector<double>& below, const std::vector<double>& above, const BodeCurve& curve,
                    int slot)
{
    QCustomPlot* plot = rect->parentPlot();
    const QPen pen = runPen(slot);
    auto* g = plot->addGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
    g->setData(vec(hz), vec(value), true);
    g->setPen(pen);
    g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, pen.color(), pen.color(), PointSize));
    // QCustomPlot enters a new graph in the legend by itself. It is taken out here, and rebuild
    // puts back one curve per run.
    g->removeFromLegend();
    auto* bars = new QCPErrorBars(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
    // The bars take their positions from g, so below and above need one entry per point, in the
    // same order.
    bars->setDataPlottable(g);
    bars->setData(vec(below), vec(above));
    QColor light = pen.color();
    light.setAlpha(140);
    bars->setPen(QPen(light, 1));
    bars->removeFromLegend();
    markGraph(rect, hz, value, curve.atTravelLimit, QCPScatterStyle::ssSquare, pen);
    markGraph(rect, hz, value, curve.currentMarked, QCPScatterStyle::ssTriangle, pen);
    return g;
}

// A legend entry of its own for a mark, drawn as the plot draws it.
void addMarkToLegend(QCustomPlot& plot, QCPScatterStyle::ScatterShape shape, const QString& name)
{
    // This graph gets no data: it exists for its legend entry, which the plot adds by itself
    // because rebuild has set the legend before. valueRangeOf passes over it, as it has no values.
    auto* g = plot.addGraph(plot.axisRect()->axis(QCPAxis::atBottom), plot.axisRect()->axis(QCPAxis::atLeft));
    g->setLineStyle(QCPGraph::lsNone);
    g->setScatterStyle(QCPScatterStyle(shape, QPen(Qt::darkGray, 1.5), Qt::NoBrush, MarkSize));
    g->setName(name);
}

// The values of every curve in the rect, error bars included; none without curves.
std::optional<QCPRange> valueRangeOf(QCPAxisRect& rect)
{
    std::optional<QCPRange> all;
    for (QCPAbstractPlottable* p : rect.plottables()) {
        bool found = false;
        // A plottable without data leaves found false, and its range must not count.
        const QCPRange r = p->getValueRange(found);
        if (found) all = all ? QCPRange(std::min(all->lower, r.lower), std::max(all->upper, r.upper)) : r;
    }
    return all;
}

} // namespace

BodePlot::BodePlot(QWidget* parent) : QCustomPlot(parent)
{
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    quantities_ = {LoopQuantity::T, LoopQuantity::S};
}

void BodePlot::setQuantities(const std::vector<LoopQuantity>& quantities)
{
    quantities_ = quantities;
    // Redrawing fits the axes anew, so a pan or zoom is lost. Before the first showRuns the choice
    // is only stored.
    if (shown_) showRuns(*shown_);
}

BodePlot::Column BodePlot::addColumn(QCPLayoutGrid& grid, int column, LoopQuantity q)
{
    const QString name = mapText(quantityName(q));
    auto* title = new QCPTextElement(this, mapText(quantityMeaning(q)), QFont(font().family(), 10, QFont::Bold));
    grid.addElement(0, column, title);
    Column c{new QCPAxisRect(this), new QCPAxisRect(this)};
    grid.addElement(1, column, c.magnitude);
    grid.addElement(2, column, c.phase);
    const QSharedPointer<QCPAxisTickerLog> ticker(new QCPAxisTickerLog);
    for (QCPAxisRect* rect : {c.magnitude, c.phase}) {
        QCPAxis* x = rect->axis(QCPAxis::atBottom);
        x->setScaleType(QCPAxis::stLogarithmic);
        x->setTicker(ticker);
        x->grid()->setSubGridVisible(true);
        rect->setRangeZoomAxes(x, rect->axis(QCPAxis::atLeft));
    }
    c.magnitude->axis(QCPAxis::atLeft)->setLabel(QStringLiteral("|%1| (dB)").arg(name));
    c.phase->axis(QCPAxis::atLeft)->setLabel(QStringLiteral("phase of %1 (deg)").arg(name));
    c.phase->axis(QCPAxis::atBottom)->setLabel(QStringLiteral("Frequency (Hz)"));
    if (q == LoopQuantity::L) {
        // Where L's phase passes -180 degrees the gain margin is read.
        auto* line = new QCPItemStraightLine(this);
        line->setClipAxisRect(c.phase);
        for (QCPItemPosition* end : {line->point1, line->point2}) {
            // The points' coordinates are to be read in this phase rect's Hz and degrees, not on
            // the plot's default axes.
            end->setAxes(c.phase->axis(QCPAxis::atBottom), c.phase->axis(QCPAxis::atLeft));
            end->setAxisRect(c.phase);
        }
        // Two points at the same height fix a level line, which runs on across the whole rect. The
        // frequencies only have to differ and be above zero for the log axis.
        line->point1->setCoords(1.0, -180.0);
        line->point2->setCoords(10.0, -180.0);
        line->setPen(QPen(Qt::gray, 1, Qt::DashLine));
    }
    // Magnitude and phase line up, column by column.
    auto* margins = marginGroups_.emplace_back(new QCPMarginGroup(this));
    c.magnitude->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    c.phase->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    return c;
}

void BodePlot::rebuild(const SweepRunSet& runs)
{
    clearPlottables();
    clearItems();          // before the axes they are placed on go
    plotLayout()->clear(); // the legend goes with the layout that held it
    // The groups are children of the plot, not of the layout, so clearing the layout leaves them;
    // without this each rebuild would add more.
    qDeleteAll(marginGroups_);
    marginGroups_.clear();
    columns_.clear();
    auto* grid = new QCPLayoutGrid;
    plotLayout()->addElement(0, 0, grid);
    // columns_[k] shows quantities_[k]; the drawing loop below relies on the shared index.
    for (size_t k = 0; k < quantities_.size(); ++k) columns_.push_back(addColumn(*grid, int(k), quantities_[k]));
    if (columns_.empty()) {
        // Nothing picked: the frame says so rather than stay blank.
        grid->addElement(0, 0, new QCPTextElement(this, QStringLiteral("Pick T, S or L to plot")));
        // No legend or curves are made in this case, and fitAll then finds no columns and just
        // replots.
        return;
    }
    // The title row takes next to none of the spare height, which goes to the two plots.
    grid->setRowStretchFactor(0, 0.01);
    legend = new QCPLegend;
    columns_.front().magnitude->insetLayout()->addElement(legend, Qt::AlignRight | Qt::AlignTop);
    legend->setVisible(true);
    placeLegendBelow(*this, LegendColumns);

    bool travel = false, current = false;
    for (const ShownSweep& run : runs.runs()) {
        for (size_t k = 0; k < quantities_.size(); ++k) {
            const BodeCurve curve = bodeCurve(run.record.response.sweep, quantities_[k]);
            QCPGraph* magnitude = drawCurve(columns_[k].magnitude, curve.hz, curve.db, curve.dbBelow, curve.dbAbove,
                                            curve, run.colourSlot);
            drawCurve(columns_[k].phase, curve.hz, curve.deg, curve.degSpread, curve.degSpread, curve, run.colourSlot);
            // One legend entry per run, from the first column; the other columns use the same pen.
            if (k == 0) {
                magnitude->setName(sweepLegendName(run));
                magnitude->addToLegend(legend);
            }
            travel = travel || std::ranges::find(curve.atTravelLimit, true) != curve.atTravelLimit.end();
            current = current || std::ranges::find(curve.currentMarked, true) != curve.currentMarked.end();
        }
    }
    // The marks are explained once for all runs, after the run names, and only when some point
    // carries them.
    if (travel) addMarkToLegend(*this, QCPScatterStyle::ssSquare, QStringLiteral("at the travel limit"));
    if (current) addMarkToLegend(*this, QCPScatterStyle::ssTriangle, QStringLiteral("amplitude held by the current"));
    linkFrequencyAxes();
}

void BodePlot::linkFrequencyAxes()
{
    std::vector<QCPAxis*> axes;
    for (const Column& c : columns_)
        for (QCPAxisRect* rect : {c.magnitude, c.phase}) axes.push_back(rect->axis(QCPAxis::atBottom));
    for (QCPAxis* from : axes)
        connect(from, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [axes](const QCPRange& range) {
            // Setting an axis emits rangeChanged again and comes back here; the comparison ends
            // that echo once all axes agree. The captured axes go together at the next rebuild,
            // and their connections with them.
            for (QCPAxis* to : axes)
                if (to->range() != range) to->setRange(range);
        });
}

void BodePlot::showRuns(const SweepRunSet& runs)
{
    shown_ = &runs;
    rebuild(runs);
    fitAll();
}

void BodePlot::fitAll()
{
    if (!shown_) return;
    const SweepRunSet& runs = *shown_;
    double low = 1.0, high = 100.0;
    bool any = false;
    for (const ShownSweep& run : runs.runs())
        for (const auto& p : run.record.response.sweep.points) {
            // The first point replaces the default of 1 to 100 Hz instead of widening it.
            low = any ? std::min(low, p.plan.hz) : p.plan.hz;
            high = any ? std::max(high, p.plan.hz) : p.plan.hz;
            any = true;
        }
    for (const Column& c : columns_)
        for (QCPAxisRect* rect : {c.magnitude, c.phase}) {
            QCPAxis* y = rect->axis(QCPAxis::atLeft);
            // Error bars count in the range. Without curves, -40 to 10 is widened by a tenth about
            // its centre to -42.5 to 12.5.
            y->setRange(valueRangeOf(*rect).value_or(QCPRange(-40, 10)));
            y->scaleRange(1.1, y->range().center());
            // The margin is a factor, so it looks equally wide at both ends of a log axis: points
            // from 2 to 200 Hz give 1.6 to 250 Hz.
            rect->axis(QCPAxis::atBottom)->setRange(low / FrequencyMargin, high * FrequencyMargin);
        }
    replot();
}

QString BodePlot::savePicture(const QString& path) { return savePlotFile(*this, path); }

} // namespace zephan
