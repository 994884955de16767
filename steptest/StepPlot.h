#pragma once
// The workbench's plot: the shown runs' following error over time, a pen
// each and the newest on top, the legend below the curves, with zoom and pan
// and two time cursors. Where a run's reads came late the plot is shaded and
// its line broken. A
// click places cursor A, a right or shift click cursor B; a drag pans.
#include <qcustomplot.h>

#include <array>
#include <optional>
#include <vector>

namespace zephan {

class StepRunSet;

class StepPlot : public QCustomPlot {
    Q_OBJECT
public:
    explicit StepPlot(QWidget* parent = nullptr);

    // Graphs for every run; the axes keep their ranges.
    void showRuns(const StepRunSet& runs);
    // Axes that show every sample of every run, from the move on.
    void fitAll();

    enum Cursor { A = 0, B = 1 };
    void setCursorTime(Cursor which, double timeMs);
    std::optional<double> cursorTime(Cursor which) const;

    // PNG or PDF by the path's suffix; empty when written, else the reason.
    QString savePicture(const QString& path);

signals:
    void cursorsMoved();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::array<QCPItemStraightLine*, 2> cursors_{};
    std::vector<QCPItemRect*> gapShades_; // where a run's reads came late
    QPoint pressedAt_;
};

} // namespace zephan
