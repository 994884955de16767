#pragma once
// The step response workbench: the last runs overlaid on a time axis, a
// table of their gains and metrics against a baseline, two cursors, and the
// runs to and from files. Holds no link: it is handed each finished run.
#include "steptest/StepRunSet.h"

#include <QWidget>

class QDoubleSpinBox;
class QLabel;
class QTableWidget;

namespace zephan {

class StepPlot;

class StepWorkbench : public QWidget {
    Q_OBJECT
public:
    explicit StepWorkbench(QWidget* parent = nullptr);

    void addRun(StepRecord record);
    const StepRunSet& runs() const { return runs_; }
    StepPlot* plot() const { return plot_; }

    // The runs selected in the table, or all when none is; oldest first.
    std::vector<const ShownRun*> selectedRuns() const;
    void setBaseline(std::optional<int> number);
    void setSettlingBandPercent(double percent);

    // Each reports in the pane's message line and returns whether it worked;
    // a failure leaves the runs and the files as they were.
    bool exportCsv(const QString& path, bool fileForEachRun);
    bool savePlot(const QString& path);
    bool saveRunSet(const QString& path);
    bool openRunSet(const QString& path);

    QString message() const;

private:
    QWidget* buildButtons();
    void refresh();
    void showCursorReadout();
    void report(const QString& text, bool failed);
    void removeSelected();
    QString madeRoom(const std::vector<int>& dropped) const;

    StepRunSet runs_;
    StepPlot* plot_;
    QTableWidget* table_;
    QLabel* cursorReadout_;
    QLabel* message_;
    QDoubleSpinBox* band_;
};

} // namespace zephan
