#pragma once
#include "profiles/ProfilePhases.h"
#include "profiles/ProfileRecord.h"

#include <QWidget>

class QCheckBox;
class QCustomPlot;
class QLabel;
class QPushButton;
class QTableWidget;

namespace zephan {

// The pane beside the test profile window's controls: the "Record following
// error" option, a line while a run is active, the plot of the last recorded
// run (commanded velocity and following error over time, phases shaded; the
// time axis drags and zooms, a click on a phase's row shows that phase,
// "Fit" the whole run), its figures per phase with the warnings that fall in
// each, what went wrong in the run, and its export as CSV and PNG.
class ProfileRunPane : public QWidget {
    Q_OBJECT
public:
    explicit ProfileRunPane(QWidget* parent = nullptr);

    bool recordingWanted() const;
    // "Run active": elapsed and remaining time (none when the run has no end of its own).
    void showRunActive(double elapsedMs, double remainingMs);
    void showSettling(double remainingMs);
    void showIdle();
    void showRecord(const ProfileRecord& record);

    // Write the shown record; false, with the reason shown in the pane, on failure.
    bool exportCsv(const QString& path);
    bool exportPng(const QString& path);

private:
    void plot(const ProfileRecord& record);
    // Shows [fromMs, toMs) and fits both value axes to what lies within it.
    void showSpan(double fromMs, double toMs);
    void showPhase(int row);
    void tabulate(const ProfileRecord& record);
    void showExportError(const QString& text);

    ProfileRecord record_;
    std::vector<ProfilePhase> phases_; // of record_: the plot's bands and the table's rows
    QCheckBox* CheckBoxRecordError = nullptr;
    QLabel* lblRunActive = nullptr;
    QCustomPlot* plotRun = nullptr;
    QTableWidget* tablePhases = nullptr;
    QLabel* lblRecordSummary = nullptr;
    QLabel* lblRunWarnings = nullptr; // what went wrong in the run
    QLabel* lblExportError = nullptr;
    QPushButton* btFitRun = nullptr;
    QPushButton* btExportCsv = nullptr;
    QPushButton* btExportPng = nullptr;
};

} // namespace zephan
