#include "workbench/LegendBelow.h"

#include <qcustomplot.h>

namespace zephan {

void placeLegendBelow(QCustomPlot& plot, int columns)
{
    plot.axisRect()->insetLayout()->take(plot.legend);
    // In a grid of its own: a legend cannot be wider than it needs, and a
    // cell of the plot's layout would hold the axes to that width.
    auto* row = new QCPLayoutGrid;
    plot.plotLayout()->addElement(1, 0, row);
    row->setMargins(QMargins(5, 0, 5, 5));
    row->addElement(0, 0, plot.legend);
    plot.legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    plot.legend->setWrap(columns);
    plot.plotLayout()->setRowStretchFactor(1, 0.001);
}

} // namespace zephan
