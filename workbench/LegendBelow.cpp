#include "workbench/LegendBelow.h"

#include <qcustomplot.h>

namespace zephan {

void placeLegendBelow(QCustomPlot& plot, int columns)
{
    plot.axisRect()->insetLayout()->take(plot.legend);
    // In a row of its own beside an empty element that may grow: a legend
    // cannot be wider than it needs, and a column of the plot's layout is
    // no wider than its narrowest element allows, the axes' too.
    auto* row = new QCPLayoutGrid;
    plot.plotLayout()->addElement(1, 0, row);
    row->setMargins(QMargins(5, 0, 5, 5));
    row->addElement(0, 0, plot.legend);
    row->addElement(0, 1, new QCPLayoutElement(&plot));
    plot.legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    plot.legend->setWrap(columns);
    plot.plotLayout()->setRowStretchFactor(1, 0.001);
}

} // namespace zephan
