/*
 * Puts warnings on table items and shades spans of time on a plot, with the shading of gaps built
 * on the general band.
 */
#include "workbench/RunWarningsShown.h"

#include <QTableWidgetItem>
#include <qcustomplot.h>

namespace zephan {

namespace {

const QColor GapShade(120, 120, 120, 50);

} // namespace

void showWarningsOn(QTableWidgetItem& item, const RunWarnings& warnings)
{
    item.setToolTip(QString::fromStdString(warningsLine(warnings)));
    if (warnings.figuresUntrusted()) item.setForeground(UntrustedColour);
}

QCPItemRect* shadeSpan(QCustomPlot& plot, double fromMs, double toMs, const QColor& colour)
{
    // The plot given as parent takes ownership of the item; callers get a pointer to remove it by.
    auto* band = new QCPItemRect(&plot);
    band->setLayer("background");
    // Heights are fractions of the axis rect, 0 at the top and 1 at the bottom, so the band stays
    // full height when the value axis is zoomed, while its sides follow the time axis.
    band->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
    band->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
    band->topLeft->setCoords(fromMs, 0);
    band->bottomRight->setCoords(toMs, 1);
    band->setPen(Qt::NoPen);
    band->setBrush(colour);
    return band;
}

std::vector<QCPItemRect*> shadeGaps(QCustomPlot& plot, const std::vector<SampleGap>& gaps)
{
    std::vector<QCPItemRect*> shades;
    for (const SampleGap& g : gaps) shades.push_back(shadeSpan(plot, g.fromMs, g.toMs, GapShade));
    return shades;
}

} // namespace zephan
