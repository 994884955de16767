#include "fmStepResponse.h"

#include "PlotPicture.h"
#include "SpiLink.h"
#include "StepCapture.h"
#include "StepRunRules.h"
#include "StepWorkbench.h"
#include "ToolWindowHost.h"
#include "TuningContext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>
#include <vector>

namespace zephan {

namespace {

// Odd sizes put 0 and N/2 on a pixel of their own.
const QSize PlotPixels(601, 361);
const QColor ZeroLineColour(0, 0, 255);
const QColor SampleColour(255, 0, 0);

// Keeps the main poll stopped for its lifetime and restarts it at the end,
// whatever the poll's state was before.
class PollPause {
public:
    explicit PollPause(ToolWindowHost& host) : host_(host) { host_.stopPoll(); }
    ~PollPause() { host_.startPoll(); }
    PollPause(const PollPause&) = delete;
    PollPause& operator=(const PollPause&) = delete;

private:
    ToolWindowHost& host_;
};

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
    picture.drawPoint({1, double(samples[1])}, SampleColour);
    if (count < 2)
        return;
    std::vector<QPointF> trace;
    trace.reserve(count);
    for (int i = 1; i <= count; ++i)
        trace.emplace_back(i, samples[i]);
    picture.drawPolyline(trace, SampleColour);
}

} // namespace

fmStepResponse::fmStepResponse(TuningContext& context, SpiLink& link, ToolWindowHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      context_(context), link_(link), host_(host)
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

    auto* picture = new QVBoxLayout;
    picture->addWidget(Pic1);
    picture->addLayout(controls);
    picture->addStretch(1);

    workbench_ = new StepWorkbench(this);
    auto* window = new QHBoxLayout(this);
    window->addLayout(picture);
    window->addWidget(workbench_);
    window->setSizeConstraint(QLayout::SetFixedSize);

    connect(btRunStep, &QPushButton::clicked, this, &fmStepResponse::runStep);
    connect(btStepDone, &QPushButton::clicked, this, &QWidget::close);
}

void fmStepResponse::runStep()
{
    const StepRunSettings settings = readStepRunSettings(EditFieldStepSize->text().toStdString(),
                                                         EditFiledtNumberOfSamples->text().toStdString());
    const int16_t step = settings.stepSize;
    const int count = settings.sampleCount;
    if (step == 0)
        return; // no move to make and nothing to plot

    // Full size and zeroed before the move is written.
    std::vector<int16_t> samples(SampleBufferEntries, 0);
    std::vector<int64_t> stamps(SampleBufferEntries, 0);
    const auto startedAt = std::chrono::system_clock::now();
    const PollPause pause(host_);

    // y runs from -S at the top to +S at the bottom, for either sign of S.
    Pic1->clear();
    Pic1->setScale({0, double(-step), double(count), double(step)});
    Pic1->printLines({1, double(-step)}, {"Please wait"});
    Pic1->repaint(); // on screen now: the run keeps the thread until it ends

    const uint32_t elapsedMs = captureStep(link_, context_.CurrentAxis, step, count, samples, MillisecondTick, stamps);

    Pic1->clear();
    plotSamples(*Pic1, samples, count);
    const int16_t overshoot = stepOvershoot(samples, count, step);
    Pic1->printLines({0, double(-step)}, {QString::fromStdString(overshootLine(overshoot)),
                                          QString::fromStdString(samplingTimeLine(elapsedMs))});

    if (CheckBoxAutoReverse->isChecked())
        EditFieldStepSize->setText(QString::fromStdString(reversedStepText(step)));
    recordRun(startedAt, step, elapsedMs, samples, stamps, count);
}

void fmStepResponse::recordRun(std::chrono::system_clock::time_point startedAt, int16_t step, uint32_t elapsedMs,
                               const std::vector<int16_t>& samples, const std::vector<int64_t>& stamps, int count)
{
    StepRecord record = makeStepRecord(samples, stamps, count);
    record.startedAt = startedAt;
    record.axis = context_.CurrentAxis;
    record.driveModel = context_.DriveModel;
    record.stepSize = step;
    record.samplingTimeMs = elapsedMs;
    if (tuningSource_)
        record.tuning = tuningSource_();
    workbench_->addRun(std::move(record));
}

} // namespace zephan
