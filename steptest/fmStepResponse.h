#pragma once
#include "drive/TuningSnapshot.h"
#include "steptest/StepRecord.h"
#include "steptest/StepRunRules.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace zephan {

class PlotPicture;
class Session;
class StepRun;
class StepWorkbench;

// The step response window: commands one step move on the current axis,
// samples the following error as fast as the link answers, plots it and
// prints its overshoot and the sampling time; auto reverse negates the step
// for the next run so the motor goes back and forth. The run itself is a
// StepRun of the session (its lease, its worker thread, its samples); the
// window starts it, shows the samples taken, can stop sampling (the
// commanded move goes on) and draws the result. While another client holds
// the link, Run Step waits. Beside it the workbench keeps the last runs, the
// samples of a stopped one too, for comparison.
class fmStepResponse : public QWidget {
    Q_OBJECT
public:
    explicit fmStepResponse(Session& session, QWidget* parent = nullptr);
    ~fmStepResponse() override;

    bool isRunning() const;
    // Stops sampling and waits for the worker; the run's samples are plotted.
    void stopSampling();

    // Tells each run's record the gains and current limits in force (the
    // loop timing comes from the session); without it a record's gains are
    // unknown.
    void setTuningSource(std::function<TuningSnapshot()> source) { tuningSource_ = std::move(source); }
    StepWorkbench* workbench() const { return workbench_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void runStep();
    void showRunStarted();
    void finishRun();
    void showProgress();
    void recordRun(StepRecord record);

    Session& session_;

    PlotPicture* Pic1;
    QLineEdit* EditFieldStepSize;
    QLineEdit* EditFiledtNumberOfSamples;
    QCheckBox* CheckBoxAutoReverse;
    QPushButton* btRunStep;
    QPushButton* btStepDone;
    QLabel* lblRunStatus; // progress, why a start was refused, what went wrong in a run
    QPushButton* btStopSampling;
    StepWorkbench* workbench_;
    std::function<TuningSnapshot()> tuningSource_;

    StepRun* run_;
    QTimer* progressTimer_;
};

} // namespace zephan
