#pragma once
// The frequency response window's runs: the last sweeps overlaid on the
// Bode plots, a table of their read-outs against a baseline, and the runs
// to and from files. Holds no link: it is handed each finished sweep.
#include "freqrun/BodeCurve.h"
#include "freqrun/SweepRunSet.h"

#include <QWidget>

#include <optional>

class QLabel;
class QTableWidget;

namespace zephan {

class BodePlot;

class SweepWorkbench : public QWidget {
    Q_OBJECT
public:
    explicit SweepWorkbench(QWidget* parent = nullptr);

    // A run with points is shown (a stopped one too, marked incomplete).
    void addRun(SweepRecord record);
    const SweepRunSet& runs() const { return runs_; }
    BodePlot* plot() const { return plot_; }

    // The runs selected in the table, or all when none is; oldest first.
    std::vector<const ShownSweep*> selectedRuns() const;
    void setBaseline(std::optional<int> number);
    void showQuantity(LoopQuantity q, bool shown);

    // Each reports in the pane's message line and returns whether it worked;
    // a failure leaves the runs and the files as they were.
    bool exportCsv(const QString& path);
    bool savePlot(const QString& path);
    bool saveRunSet(const QString& path);
    bool openRunSet(const QString& path);

    QString message() const;

signals:
    // A completed run was added, or the one selected (alone) changed.
    void runChosen(const zephan::FrequencyResponse& response);

private:
    QWidget* buildButtons();
    void refresh();
    void report(const QString& text, bool failed);
    void removeSelected();
    void announceSelected();
    QString madeRoom(const std::vector<int>& dropped) const;

    SweepRunSet runs_;
    BodePlot* plot_;
    QTableWidget* table_;
    QLabel* message_;
};

} // namespace zephan
