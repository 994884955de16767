#pragma once
// The frequency response window: measures the closed position loop of the
// selected axis with a stepped sine (a FrequencyResponseRun of the session)
// and shows the sweeps on Bode plots with their read-outs. The settings
// come with the estimated time and are checked before anything starts; the
// sweep shows its progress by point and is cancelled with its stop steps;
// what went wrong is said in the window. Beside the plots a pane may be
// added (the gain suggestion): it learns of each completed or selected run
// and may start a new sweep with the settings shown.
#include "freqrun/FrequencyResponse.h"
#include "freqrun/FrequencyResponseRun.h"

#include <QWidget>

#include <chrono>
#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace zephan {

class Session;
class SweepWorkbench;

class FrequencyResponseWindow : public QWidget {
    Q_OBJECT
public:
    explicit FrequencyResponseWindow(Session& session, QWidget* parent = nullptr);
    ~FrequencyResponseWindow() override;

    // A pane beside the plots, in the order added; the window owns it.
    void addSidePane(QWidget* pane);
    SweepWorkbench* workbench() const { return workbench_; }
    bool isRunning() const;
    // The settings as the fields show them.
    FrequencyResponseRun::Settings settings() const;

public slots:
    // A sweep with the settings shown; false when it was refused (the
    // window says why) and nothing was written.
    bool startSweep();
    // The stop steps; the window says when they are done.
    void cancelSweep();

signals:
    // A completed run was added, or the run selected alone changed.
    void responseChosen(const zephan::FrequencyResponse& response);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildSettings();
    QWidget* buildProgress();
    void showPreview();
    void showAxis();
    void showStarted();
    void showPoint(int done, int planned, double hz, double elapsedMs, double totalMs);
    void showLoopChange(const QString& note);
    void finishSweep();
    void setStatus(const QString& text, bool failed);
    void setEditing(bool enabled);

    Session& session_;
    FrequencyResponseRun* run_;
    std::chrono::system_clock::time_point startedAt_;
    int32_t axis_ = 0;

    QLabel* measures_;
    QDoubleSpinBox* fromHz_;
    QDoubleSpinBox* toHz_;
    QSpinBox* pointsPerDecade_;
    QSpinBox* travelSteps_;
    QComboBox* loop_;
    QLabel* estimate_;
    QPushButton* start_;
    QPushButton* cancel_;
    QProgressBar* bar_;
    QLabel* progress_;
    QLabel* loopNote_;
    QLabel* status_;
    SweepWorkbench* workbench_;
    QVBoxLayout* sidePanes_;
};

} // namespace zephan
