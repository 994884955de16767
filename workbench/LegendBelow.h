#pragma once
class QCustomPlot;

namespace zephan {

// Moves the plot's legend out of the curves into a row of its own below the
// axes, its entries filling `columns` columns, so it hides no curve.
void placeLegendBelow(QCustomPlot& plot, int columns);

} // namespace zephan
