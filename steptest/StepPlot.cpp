/*
 * Draws the runs of a set as graphs over time, with shades and broken lines at the gaps
 * stepSampleGaps reports, and lays two vertical cursors over them. showRuns rebuilds graphs and
 * shades and leaves the axis ranges alone, so a caller that wants everything in view calls fitAll
 * after it. A press and release close together end in setCursorTime, which emits cursorsMoved;
 * cursorTime then reads the position back from the line item itself.
 */
#include "steptest/StepPlot.h"

#include "steptest/StepRunColumns.h"
#include "steptest/StepWarnings.h"
#include "workbench/LegendBelow.h"
#include "workbench/PlotFile.h"
#include "workbench/RunStyle.h"
#include "workbench/RunWarningsShown.h"

#include <algorithm>
#include <iterator>

namespace zephan {

namespace {

const QColor CursorColours[2] = {QColor(60, 60, 60), QColor(150, 150, 150)};
constexpr int ClickSlackPixels = 3;

} // namespace

StepPlot::StepPlot(QWidget* parent) : QCustomPlot(parent)
{
    xAxis->setLabel("Time [ms]");
    yAxis->setLabel("Following error [counts]");
    legend->setFont(QFont(font().family(), 8));
    placeLegendBelow(*this, 2);
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    for (int i : {A, B}) {
        // The plot owns its items, so these raw pointers are never deleted here.
        cursors_[i] = new QCPItemStraightLine(this);
        cursors_[i]->setPen(QPen(CursorColours[i], 1, Qt::DashLine));
        cursors_[i]->setVisible(false);
    }
}

// Redraws are queued: the changes of one event are drawn once, in an event
// of their own, so a run's arrival does not hold the window for both.
void StepPlot::showRuns(const StepRunSet& runs)
{
    clearGraphs();
    // Shades are items, not graphs, so clearGraphs leaves them. removeItem deletes each one, and
    // the list must be emptied before it is filled again or it would keep dangling pointers.
    for (QCPItemRect* shade : gapShades_) removeItem(shade);
    gapShades_.clear();
    const bool withStep = stepsDiffer(runs);
    for (const ShownRun& run : runs.runs()) { // oldest first, so the newest is drawn on top
        QCPGraph* graph = addGraph();
        graph->setName(QString::fromStdString(stepLegendName(run, withStep)));
        graph->setPen(runPen(run.colourSlot));
        const StepRecord& r = run.record;
        const std::vector<SampleGap> gaps = stepSampleGaps(r);
        const GraphPoints points = brokenAtGaps(
            r.timeMs.size(), [&](size_t i) { return r.timeMs[i]; }, [&](size_t i) { return r.error[i]; }, gaps);
        // The true promises ascending keys, so QCustomPlot skips its sort; a record's times must
        // therefore never run backwards.
        graph->setData(points.keys, points.values, true);
        std::ranges::copy(shadeGaps(*this, gaps), std::back_inserter(gapShades_));
    }
    legend->setVisible(graphCount() > 0);
    replot(rpQueuedReplot);
}

void StepPlot::fitAll()
{
    if (graphCount() == 0) return;
    // Time first: the value axis fits only the data inside the time range.
    xAxis->rescale();
    // Time 0 is the move, so it stays in view even though the first sample comes later.
    xAxis->setRangeLower(std::min(0.0, xAxis->range().lower));
    yAxis->rescale();
    // Widens the range about its centre for a margin: -100..300 becomes -120..320.
    yAxis->scaleRange(1.1);
    replot(rpQueuedReplot);
}

void StepPlot::setCursorTime(Cursor which, double timeMs)
{
    // Equal x values make the line vertical; the y values only have to differ to give it a
    // direction.
    cursors_[which]->point1->setCoords(timeMs, 0);
    cursors_[which]->point2->setCoords(timeMs, 1);
    cursors_[which]->setVisible(true);
    replot(rpQueuedReplot);
    emit cursorsMoved();
}

std::optional<double> StepPlot::cursorTime(Cursor which) const
{
    // Visibility doubles as the mark that a cursor was placed; both start hidden.
    if (!cursors_[which]->visible()) return std::nullopt;
    return cursors_[which]->point1->coords().x();
}

QString StepPlot::savePicture(const QString& path) { return savePlotFile(*this, path); }

void StepPlot::mousePressEvent(QMouseEvent* event)
{
    pressedAt_ = event->pos();
    QCustomPlot::mousePressEvent(event);
}

void StepPlot::mouseReleaseEvent(QMouseEvent* event)
{
    QCustomPlot::mouseReleaseEvent(event);
    // A release 2 pixels across and 1 down from the press (3) is still a click, 2 and 2 (4) is a
    // drag. Clicks outside the axis rectangle place nothing.
    if ((event->pos() - pressedAt_).manhattanLength() > ClickSlackPixels || !axisRect()->rect().contains(event->pos()))
        return;
    const bool second = event->button() == Qt::RightButton || event->modifiers().testFlag(Qt::ShiftModifier);
    setCursorTime(second ? B : A, xAxis->pixelToCoord(event->pos().x()));
}

} // namespace zephan
