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

std::vector<QCPItemRect*> shadeGaps(QCustomPlot& plot, const std::vector<SampleGap>& gaps)
{
    std::vector<QCPItemRect*> shades;
    for (const SampleGap& g : gaps) {
        auto* shade = new QCPItemRect(&plot);
        shade->setLayer("background");
        shade->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
        shade->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
        shade->topLeft->setCoords(g.fromMs, 0);
        shade->bottomRight->setCoords(g.toMs, 1);
        shade->setPen(Qt::NoPen);
        shade->setBrush(GapShade);
        shades.push_back(shade);
    }
    return shades;
}

} // namespace zephan
