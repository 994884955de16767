#pragma once
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace zephan {

class PlotPicture;
class SpiLink;
class ToolWindowHost;
struct TuningContext;

// The step response window: commands one step move on the current axis,
// samples the following error as fast as the link answers, plots it and
// prints its overshoot and the sampling time; auto reverse negates the step
// for the next run so the motor goes back and forth.
class fmStepResponse : public QWidget {
    Q_OBJECT
public:
    fmStepResponse(TuningContext& context, SpiLink& link, ToolWindowHost& host, QWidget* parent = nullptr);

private:
    void runStep();

    TuningContext& context_;
    SpiLink& link_;
    ToolWindowHost& host_;

    PlotPicture* Pic1;
    QLineEdit* EditFieldStepSize;
    QLineEdit* EditFiledtNumberOfSamples;
    QCheckBox* CheckBoxAutoReverse;
    QPushButton* btRunStep;
    QPushButton* btStepDone;
};

} // namespace zephan
