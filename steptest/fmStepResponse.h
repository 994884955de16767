#pragma once
#include "Lease.h"
#include "StepRunRules.h"

#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QThread;
class QTimer;

namespace zephan {

class PlotPicture;
class Session;
class StoppableLink;

// The step response window: commands one step move on the current axis,
// samples the following error as fast as the link answers, plots it and
// prints its overshoot and the sampling time; auto reverse negates the step
// for the next run so the motor goes back and forth. A run holds the
// session's lease; while another client holds it, Run Step waits. The
// sampling runs on a worker thread: the window shows the samples taken and
// can stop sampling (the commanded move goes on).
class fmStepResponse : public QWidget {
    Q_OBJECT
public:
    explicit fmStepResponse(Session& session, QWidget* parent = nullptr);
    ~fmStepResponse() override;

    bool isRunning() const { return worker_ != nullptr; }
    // Stops sampling and waits for the worker; the run's samples are plotted.
    void stopSampling();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void runStep();
    void finishRun();
    void showProgress();

    Session& session_;

    PlotPicture* Pic1;
    QLineEdit* EditFieldStepSize;
    QLineEdit* EditFiledtNumberOfSamples;
    QCheckBox* CheckBoxAutoReverse;
    QPushButton* btRunStep;
    QPushButton* btStepDone;
    QLabel* lblRunStatus;           // progress, or why a start was refused
    QPushButton* btStopSampling;

    Lease lease_;
    StepRunSettings run_{};
    std::vector<int16_t> samples_;
    std::unique_ptr<StoppableLink> runLink_;
    QThread* worker_ = nullptr;
    uint32_t elapsedMs_ = 0; // written by the worker, read after it ended
    QTimer* progressTimer_;
};

} // namespace zephan
