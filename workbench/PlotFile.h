#pragma once
#include <QString>

class QCustomPlot;

namespace zephan {

// The plot as it shows, PNG or PDF by the path's suffix, written whole or
// not at all; empty when written, else the reason.
QString savePlotFile(QCustomPlot& plot, const QString& path);

} // namespace zephan
