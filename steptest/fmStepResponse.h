#pragma once
#include "Lease.h"
#include "StepRunRules.h"
#include "TuningSnapshot.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace zephan {

class PlotPicture;
class Session;
class StepWorkbench;
class StoppableLink;

// The step response window: commands one step move on the current axis,
// samples the following error as fast as the link answers, plots it and
// prints its overshoot and the sampling time; auto reverse negates the step
// for the next run so the motor goes back and forth. A run holds the
// session's lease; while another client holds it, Run Step waits. The
// sampling runs on a worker thread: the window shows the samples taken and
// can stop sampling (the commanded move goes on). Beside it the workbench
// keeps the last runs, the samples of a stopped one too, for comparison.
class fmStepResponse : public QWidget {
    Q_OBJECT
public:
    explicit fmStepResponse(Session& session, QWidget* parent = nullptr);
    ~fmStepResponse() override;

    bool isRunning() const { return worker_ != nullptr; }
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
    void finishRun();
    void showProgress();
    void recordRun(int taken);

    Session& session_;

    PlotPicture* Pic1;
    QLineEdit* EditFieldStepSize;
    QLineEdit* EditFiledtNumberOfSamples;
    QCheckBox* CheckBoxAutoReverse;
    QPushButton* btRunStep;
    QPushButton* btStepDone;
    QLabel* lblRunStatus;           // progress, or why a start was refused
    QPushButton* btStopSampling;
    StepWorkbench* workbench_;
    std::function<TuningSnapshot()> tuningSource_;

    Lease lease_;
    StepRunSettings run_{};
    std::chrono::system_clock::time_point runStartedAt_;
    std::vector<int16_t> samples_;
    std::vector<int64_t> stamps_; // the clock per sample, written by the worker
    std::unique_ptr<StoppableLink> runLink_;
    QThread* worker_ = nullptr;
    uint32_t elapsedMs_ = 0; // written by the worker, read after it ended
    QTimer* progressTimer_;
};

} // namespace zephan
