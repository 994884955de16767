#include "workbench/LegendBelow.h"

#include <qcustomplot.h>

namespace zephan {

void placeLegendBelow(QCustomPlot& plot, int columns)
{
    plot.axisRect()->insetLayout()->take(plot.legend);
    plot.plotLayout()->addElement(1, 0, plot.legend);
    plot.legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    plot.legend->setWrap(columns);
    plot.plotLayout()->setRowStretchFactor(1, 0.001);
}

} // namespace zephan
