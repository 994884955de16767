#pragma once
// The frequency response window's Bode plots: for each quantity shown (T, S,
// L) a column with its magnitude (dB) above its phase (deg), on a shared log
// frequency axis. Each run in its pen, its measured points joined by lines
// with their error bars; points at the travel limit or held down by the
// current drawn with a ring of their own. The legend sits below the curves.
// Drag pans, the wheel zooms, both frequency axes together.
#include "freqrun/BodeCurve.h"

#include <qcustomplot.h>

#include <vector>

namespace zephan {

class SweepRunSet;

class BodePlot : public QCustomPlot {
    Q_OBJECT
public:
    explicit BodePlot(QWidget* parent = nullptr);

    // The columns shown, in the order of LoopQuantities.
    void setQuantities(const std::vector<LoopQuantity>& quantities);
    const std::vector<LoopQuantity>& quantities() const { return quantities_; }
    // Draws every run anew and fits the axes to them.
    void showRuns(const SweepRunSet& runs);
    // Axes that show every point of every run, with its error bar.
    void fitAll();

    // PNG or PDF by the path's suffix; empty when written, else the reason.
    QString savePicture(const QString& path);

private:
    struct Column {
        QCPAxisRect* magnitude;
        QCPAxisRect* phase;
    };
    void rebuild(const SweepRunSet& runs);
    Column addColumn(QCPLayoutGrid& grid, int column, LoopQuantity q);
    void linkFrequencyAxes();

    std::vector<LoopQuantity> quantities_;
    std::vector<Column> columns_;
    std::vector<QCPMarginGroup*> marginGroups_; // of the columns shown
    const SweepRunSet* shown_ = nullptr;
};

} // namespace zephan
