/*
 * Takes a step run from the two input fields to a plotted result and a record in the workbench.
 * runStep() checks the input and starts run_; the rest follows from its signals, with
 * showRunStarted() preparing the picture and the timer, and finishRun() drawing the samples,
 * writing the status and passing the record on. In between, the timer polls run_ for the sample
 * count. The settings in use are read back from run_, not from the fields, which can be edited
 * while a run is going on. Closing or destroying the window stops the sampling first.
 */
#include "steptest/fmStepResponse.h"

#include "drive/DriveRefusal.h"
#include "session/RealtimeScheduling.h"
#include "session/Session.h"
#include "steptest/PlotPicture.h"
#include "steptest/StepRun.h"
#include "steptest/StepRunRules.h"
#include "steptest/StepWorkbench.h"
#include "workbench/WindowFit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace zephan {

namespace {

// Odd sizes put 0 and N/2 on a pixel of their own.
const QSize PlotPixels(601, 361);
const QColor ZeroLineColour(0, 0, 255);
const QColor SampleColour(255, 0, 0);

template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

// Zero line in blue, then the samples 1..N in red joined by lines.
void plotSamples(PlotPicture& picture, const std::vector<int16_t>& samples, int count)
{
    picture.drawLine({0, 0}, {double(count), 0}, ZeroLineColour);
    // Samples count from index 1, so the vector must hold count + 1 entries and count must be at
    // least 1; finishRun() calls this only when something was taken. A single sample shows as this
    // point alone, since a line needs two.
    picture.drawPoint({1, double(samples[1])}, SampleColour);
    if (count < 2) return;
    std::vector<QPointF> trace;
    trace.reserve(count);
    for (int i = 1; i <= count; ++i) trace.emplace_back(i, samples[i]);
    picture.drawPolyline(trace, SampleColour);
}

} // namespace

fmStepResponse::fmStepResponse(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      session_(session)
{
    setWindowTitle("Zephan - Step Response");

    Pic1 = named(new PlotPicture(PlotPixels, this), "Pic1");
    auto* label1 = named(new QLabel("Step Size", this), "Label1");
    auto* label2 = named(new QLabel("Numer of samples", this), "Label2");
    EditFieldStepSize = named(new QLineEdit("1000", this), "EditFieldStepSize");
    EditFiledtNumberOfSamples = named(new QLineEdit("1000", this), "EditFiledtNumberOfSamples");
    CheckBoxAutoReverse = named(new QCheckBox("Enable Auto Reverse", this), "CheckBoxAutoReverse");
    CheckBoxAutoReverse->setChecked(true);
    btRunStep = named(new QPushButton("Run Step", this), "btRunStep");
    btStepDone = named(new QPushButton("Done", this), "btStepDone");
    lblRunStatus = named(new QLabel(this), "lblRunStatus");
    lblRunStatus->setWordWrap(true);
    btStopSampling = named(new QPushButton("Stop sampling", this), "btStopSampling");
    // Enabled only from showRunStarted() to finishRun(), while there is sampling to stop.
    btStopSampling->setEnabled(false);
    run_ = new StepRun(session_, this);
    progressTimer_ = new QTimer(this);
    // The sample count is brought up to date ten times a second while the timer runs.
    progressTimer_->setInterval(100);
    connect(progressTimer_, &QTimer::timeout, this, &fmStepResponse::showProgress);

    label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EditFieldStepSize->setFixedWidth(90);
    EditFiledtNumberOfSamples->setFixedWidth(90);

    auto* fields = new QGridLayout;
    fields->addWidget(label1, 0, 0);
    fields->addWidget(EditFieldStepSize, 0, 1);
    fields->addWidget(label2, 1, 0);
    fields->addWidget(EditFiledtNumberOfSamples, 1, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btRunStep);
    buttons->addWidget(btStepDone);

    auto* controls = new QHBoxLayout;
    controls->addWidget(CheckBoxAutoReverse, 0, Qt::AlignLeft | Qt::AlignVCenter);
    controls->addStretch(1);
    controls->addLayout(fields);
    controls->addStretch(1);
    controls->addLayout(buttons);

    auto* progress = new QHBoxLayout;
    progress->addWidget(lblRunStatus, 1);
    progress->addWidget(btStopSampling);

    auto* picture = new QVBoxLayout;
    picture->addWidget(Pic1);
    picture->addLayout(controls);
    picture->addLayout(progress);
    picture->addStretch(1);
    // The picture and its controls keep their size and places; the
    // workbench beside them takes what the window has left.
    workbench_ = new StepWorkbench(this);
    fixedPartBesidePane(this, picture, "StepWindowControls", workbench_);

    connect(btRunStep, &QPushButton::clicked, this, &fmStepResponse::runStep);
    connect(btStepDone, &QPushButton::clicked, this, &QWidget::close);
    connect(btStopSampling, &QPushButton::clicked, run_, &StepRun::stop);
    connect(run_, &StepRun::started, this, &fmStepResponse::showRunStarted);
    connect(run_, &StepRun::finished, this, &fmStepResponse::finishRun);
    connect(&session_, &Session::runningChanged, this, [this](bool running) { btRunStep->setEnabled(!running); });
    connect(&session_, &Session::startRefused, this, [this](const QString& client, const QString& holder) {
        // The session reports refusals of its other clients here too; only one of a step run
        // belongs in this window's status.
        if (client == StepRun::Client)
            lblRunStatus->setText(QStringLiteral("The link is busy (%1): no step was run.").arg(holder));
    });
    fitWindowToScreen(this);
}

void fmStepResponse::runStep()
{
    const StepRunSettings settings =
        readStepRunSettings(EditFieldStepSize->text().toStdString(), EditFiledtNumberOfSamples->text().toStdString());
    const int16_t step = settings.stepSize;
    const int count = settings.sampleCount;
    if (step == 0) return; // no move to make and nothing to plot
    // The reason is printed inside the picture, on the scale a run would have had, and the
    // function returns before the run asks for the link.
    if (const auto refusal = refusalWithoutDrive(session_.context(), "the step was not run")) {
        Pic1->clear();
        Pic1->setScale({0, double(-step), double(count), double(step)});
        Pic1->printLines({0, double(-step)}, {QString::fromStdString(*refusal)});
        return;
    }

    run_->start(settings);
}

bool fmStepResponse::isRunning() const { return run_->isRunning(); }

// The lease is held; the move goes out next.
void fmStepResponse::showRunStarted()
{
    const int16_t step = run_->settings().stepSize;
    // y runs from -S at the top to +S at the bottom, for either sign of S.
    Pic1->clear();
    // The minus works on an int, because int16_t is promoted first: a step of -32768 gives 32768
    // instead of overflowing. A step of 1000 puts -1000 at the top and 1000 at the bottom; a step
    // of -500 puts 500 at the top.
    Pic1->setScale({0, double(-step), double(run_->settings().sampleCount), double(step)});
    Pic1->printLines({1, double(-step)}, {"Please wait"});
    Pic1->repaint(); // on screen before the move goes out
    // Takes away the red left by an earlier run with warnings.
    lblRunStatus->setStyleSheet({});
    btStopSampling->setEnabled(true);
    // Called once by hand, as the timer first fires only after a full interval.
    showProgress();
    progressTimer_->start();
}

void fmStepResponse::showProgress()
{
    lblRunStatus->setText(
        QStringLiteral("Samples taken: %1 of %2").arg(run_->samplesTaken()).arg(run_->settings().sampleCount));
}

void fmStepResponse::finishRun()
{
    // A tick after this point would write the sample count over the status put together below.
    progressTimer_->stop();
    btStopSampling->setEnabled(false);
    const StepRunSettings& settings = run_->settings();
    const int16_t step = settings.stepSize;
    const int taken = run_->taken();
    StepRecord record = run_->record();
    // Refers into record, which the last statement moves away, so everything that reads the
    // warnings has to stay above that.
    const RunWarnings& warnings = record.warnings;
    QStringList status;
    // A run stopped at 400 of 1000 samples says so here, and those 400 are still plotted and
    // recorded below.
    if (taken < settings.sampleCount)
        status << QStringLiteral("Sampling stopped: %1 of %2 samples").arg(taken).arg(settings.sampleCount);
    if (warnings.any()) status << QString::fromStdString(warningsLine(warnings));
    // A return move planned from a run that did not happen would go past the start.
    const bool reverse = CheckBoxAutoReverse->isChecked() && !warnings.figuresUntrusted();
    // Shown only when the box asked for a reversal and the warnings prevented it. Warnings that
    // leave the figures usable do not prevent it.
    if (CheckBoxAutoReverse->isChecked() && !reverse)
        status << QStringLiteral("The step was not reversed: the run cannot be trusted.");
    // Dereferenced without a test, so scheduling() must hold a value by the time the run reports
    // that it has finished.
    status << QString::fromStdString(schedulingLine(*run_->scheduling()));
    lblRunStatus->setText(status.join('\n'));
    // The colour follows the warnings alone: a run that was merely stopped early, or the
    // scheduling line, does not turn the text red.
    lblRunStatus->setStyleSheet(warnings.any() ? QStringLiteral("color: #b00000;") : QString());

    // Removes "Please wait". No scale is set here, so the one from showRunStarted() has to outlast
    // clear(). With no samples taken the picture stays empty.
    Pic1->clear();
    if (taken > 0) {
        plotSamples(*Pic1, run_->samples(), taken);
        const int16_t overshoot = stepOvershoot(run_->samples(), taken, step);
        Pic1->printLines({0, double(-step)}, {QString::fromStdString(overshootLine(overshoot)),
                                              QString::fromStdString(samplingTimeLine(run_->elapsedMs()))});
    }

    // Only the field changes; the drive moves back when Run Step is next pressed and runStep()
    // reads the new text.
    if (reverse) EditFieldStepSize->setText(QString::fromStdString(reversedStepText(step)));
    if (taken > 0) recordRun(std::move(record));
}

// The axis, model and loop timing are the session's; the gains are what the
// tuning source shows, read on this thread after the run.
void fmStepResponse::recordRun(StepRecord record)
{
    if (tuningSource_) {
        const TuningContext& context = session_.context();
        // The snapshot replaces the whole of tuning, so the two loop timing fields from the
        // session have to be filled in after it.
        record.tuning = tuningSource_();
        record.tuning->loopPeriodTicks = context.LoopPeriodTicks;
        record.tuning->interpolPoints = context.InterpolPoints;
    }
    workbench_->addRun(std::move(record));
}

void fmStepResponse::stopSampling() { run_->stopAndWait(); }

void fmStepResponse::closeEvent(QCloseEvent* event)
{
    // Waits for the worker, so the window stays until sampling has ended.
    stopSampling(); // the link is given back before the window goes
    event->accept();
}

// A window destroyed without being closed gets no closeEvent, so the stop is repeated here. run_
// and the widgets still exist at this point, since QWidget deletes its children only after this
// body.
fmStepResponse::~fmStepResponse() { stopSampling(); }

} // namespace zephan
