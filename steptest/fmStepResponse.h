#pragma once
#include "TuningSnapshot.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace zephan {

class PlotPicture;
class StepWorkbench;
class SpiLink;
class ToolWindowHost;
struct TuningContext;

// The step response window: commands one step move on the current axis,
// samples the following error as fast as the link answers, plots it and
// prints its overshoot and the sampling time; auto reverse negates the step
// for the next run so the motor goes back and forth. Beside it the workbench
// keeps the last runs for comparison.
class fmStepResponse : public QWidget {
    Q_OBJECT
public:
    fmStepResponse(TuningContext& context, SpiLink& link, ToolWindowHost& host, QWidget* parent = nullptr);

    // Tells each run's record the gains and limits in force; without it a
    // record's gains are unknown.
    void setTuningSource(std::function<TuningSnapshot()> source) { tuningSource_ = std::move(source); }
    StepWorkbench* workbench() const { return workbench_; }

private:
    void runStep();
    void recordRun(std::chrono::system_clock::time_point startedAt, int16_t step, uint32_t elapsedMs,
                   const std::vector<int16_t>& samples, const std::vector<int64_t>& stamps, int count);

    TuningContext& context_;
    SpiLink& link_;
    ToolWindowHost& host_;

    PlotPicture* Pic1;
    QLineEdit* EditFieldStepSize;
    QLineEdit* EditFiledtNumberOfSamples;
    QCheckBox* CheckBoxAutoReverse;
    QPushButton* btRunStep;
    QPushButton* btStepDone;
    StepWorkbench* workbench_;
    std::function<TuningSnapshot()> tuningSource_;
};

} // namespace zephan
