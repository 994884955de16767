#pragma once
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zephan {

class PlotPicture;
class Session;

// The step response window: commands one step move on the current axis,
// samples the following error as fast as the link answers, plots it and
// prints its overshoot and the sampling time; auto reverse negates the step
// for the next run so the motor goes back and forth. A run holds the
// session's lease; while another client holds it, Run Step waits.
class fmStepResponse : public QWidget {
    Q_OBJECT
public:
    explicit fmStepResponse(Session& session, QWidget* parent = nullptr);

private:
    void runStep();

    Session& session_;

    PlotPicture* Pic1;
    QLineEdit* EditFieldStepSize;
    QLineEdit* EditFiledtNumberOfSamples;
    QCheckBox* CheckBoxAutoReverse;
    QPushButton* btRunStep;
    QPushButton* btStepDone;
    QLabel* lblRunStatus; // why a start was refused
};

} // namespace zephan
