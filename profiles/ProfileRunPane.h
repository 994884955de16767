#pragma once
#include "profiles/ProfileRunSet.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QCustomPlot;
class QLabel;
class QPushButton;
class QTableWidget;

namespace zephan {

// The pane beside the test profile window's controls: the "Record following
// error" option, a line while a run is active, the sine's plan, and the
// workbench of the last recorded runs: up to eight overlaid (commanded
// velocity and following error over time, a pen each, the legend below), a
// table of what each had in force and did, a baseline, and the phases of the
// run picked in the table (shaded in the plot, their figures against the
// baseline's, with the warnings that fall in each) and what went wrong in
// it; the time axis drags and zooms, a click on a phase's row shows that
// phase, "Fit" every run whole. Runs go to and come from files.
class ProfileRunPane : public QWidget {
    Q_OBJECT
public:
    explicit ProfileRunPane(QWidget* parent = nullptr);

    bool recordingWanted() const;
    // "Run active": elapsed and remaining time (none when the run has no end of its own).
    void showRunActive(double elapsedMs, double remainingMs);
    void showSettling(double remainingMs);
    void showIdle();
    // Which scheduling the run's worker got; stays until the next run.
    void showScheduling(const QString& line);
    void showSinePlan(const QString& text);

    // A recorded run arrives; it becomes the run the phases show.
    void addRun(ProfileRecord record);
    // A run without a recording arrived: the plot keeps the runs before it
    // and says so.
    void showNotRecorded(const QString& what);
    const ProfileRunSet& runs() const { return runs_; }
    void setBaseline(std::optional<int> number);
    void pickRun(int number); // the run whose phases the table shows

    // Each reports in the pane's message line and returns whether it worked;
    // a failure leaves the runs and the files as they were.
    bool exportCsv(const QString& path); // the picked run
    bool exportPng(const QString& path);
    bool saveRunSet(const QString& path);
    bool openRunSet(const QString& path);
    QString message() const;

private:
    QWidget* buildButtons();
    void refresh();
    void plot();
    // Shows [fromMs, toMs) and fits both value axes to what lies within it.
    void showSpan(double fromMs, double toMs);
    void showPhase(int row);
    void tabulateRuns();
    void tabulatePhases();
    void report(const QString& text, bool failed);
    QString madeRoom(const std::vector<int>& dropped) const;
    const ShownProfileRun* picked() const;
    double longestRunMs() const;

    ProfileRunSet runs_;
    std::optional<int> picked_;
    QCheckBox* CheckBoxRecordError = nullptr;
    QLabel* lblRunActive = nullptr;
    QLabel* lblRunScheduling = nullptr;
    QLabel* lblSinePlan = nullptr;
    QLabel* lblNotRecorded = nullptr;
    QCustomPlot* plotRun = nullptr;
    QTableWidget* tableRuns = nullptr;
    QTableWidget* tablePhases = nullptr;
    QLabel* lblRunDid = nullptr;
    QLabel* lblRecordSummary = nullptr;
    QLabel* lblRunWarnings = nullptr; // what went wrong in the run
    QLabel* lblExportError = nullptr;
    QPushButton* btFitRun = nullptr;
    QPushButton* btExportCsv = nullptr;
    QPushButton* btExportPng = nullptr;
    QPushButton* btSaveRuns = nullptr;
    QPushButton* btBaselineRun = nullptr;
    QPushButton* btRemoveRun = nullptr;
};

} // namespace zephan
