#include "fmTestProfile.h"

#include "DriveRefusal.h"
#include "LeadingNumber.h"
#include "DriveRegisterMap.h"
#include "FeedCadence.h"
#include "ProfileFigures.h"
#include "ProfileMemory.h"
#include "ProfileRunPane.h"
#include "ProfileRunRecording.h"
#include "RectangularProfile.h"
#include "Session.h"
#include "WorkerJoin.h"
#include "SinusoidalProfile.h"
#include "TrapezoidalProfile.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace zephan {

namespace {

constexpr int ProgressEveryMs = 100;
const QString ProfileClient = QStringLiteral("test profile");

double fieldNumber(const QLineEdit* field) { return LeadingNumber(field->text().toStdString()); }

} // namespace

fmTestProfile::fmTestProfile(Session& session, QWidget* parent)
    : fmTestProfile(session, ProfileMemory::programWide(), parent)
{
}

fmTestProfile::fmTestProfile(Session& session, ProfileMemory& memory, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      session_(session), memory_(memory), drive_(session.context(), session.link())
{
    setObjectName("fmTestProfile");
    setWindowTitle("Zephan - Test profile");
    buildControls();
    load();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void fmTestProfile::buildControls()
{
    auto* Frame1 = new QGroupBox("Profile (trapezoid, rectangular)", this);
    Frame1->setObjectName("Frame1");
    auto* figures = new QVBoxLayout(Frame1);
    const auto figureLabel = [&](const char* name, const char* initialText) {
        auto* label = new QLabel(initialText, Frame1);
        label->setObjectName(name);
        label->setMinimumWidth(360);
        figures->addWidget(label);
        return label;
    };
    lblInfoDistance = figureLabel("lblInfoDistance", "InfoDistance");
    lblInfoTime = figureLabel("lblInfoTime", "InfoTime");
    lblInfoVelocity = figureLabel("lblInfoVelocity", "InfoVelocity");
    lblInfoAccel = figureLabel("lblInfoAccel", "InfoAccel");

    CheckBoxRealTime = new QCheckBox("Enable Real Time Read", this);
    CheckBoxRealTime->setObjectName("CheckBoxRealTime");
    CheckBoxAutoReverse = new QCheckBox("Enable Auto Reverse", this);
    CheckBoxAutoReverse->setObjectName("CheckBoxAutoReverse");
    CheckBoxAutoReverse->setChecked(true);

    auto* fields = new QGridLayout;
    const auto fieldRow = [&](int row, const char* labelName, const char* caption, const char* fieldName,
                              const QString& text) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(labelName);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* field = new QLineEdit(text, this);
        field->setObjectName(fieldName);
        field->setFixedWidth(90);
        fields->addWidget(label, row, 0);
        fields->addWidget(field, row, 1);
        return field;
    };
    EditFieldNumberOfCycles = fieldRow(0, "Label1", "Number of cycles (efective loops)", "EditFieldNumberOfCycles",
                                       memory_.cyclesText);
    EditFieldFractionPerLoop = fieldRow(1, "Label2", "Steps per efective loop (use Integer: -32767 to +32768)",
                                        "EditFieldFractionPerLoop", memory_.stepsText);
    EditFieldAccelPerLoop =
        fieldRow(2, "Label3", "Acceleration per loop ( ... 0.125, 0.25, 0.5, 1,2,3,4...) -(trapz. only)",
                 "EditFieldAccelPerLoop", memory_.accelText);

    lblRunStatus = new QLabel(this);
    lblRunStatus->setObjectName("lblRunStatus");

    auto* left = new QVBoxLayout;
    left->addWidget(Frame1);
    left->addWidget(CheckBoxRealTime);
    left->addWidget(CheckBoxAutoReverse);
    left->addLayout(fields);
    left->addWidget(lblRunStatus);
    left->addStretch();

    auto* buttons = new QVBoxLayout;
    const auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setMinimumHeight(34);
        buttons->addWidget(b);
        return b;
    };
    auto* btRectangular = button("btRectangular", "Rectangular motion");
    auto* btTrapezoid = button("btTrapezoid", "Trapezoidal motion");
    auto* btSmotion = button("btSmotion", "\"S\" motion");
    btSmotion->setEnabled(false);
    auto* btSinusoid = button("btSinusoid", "Sinusoidal motion");
    startButtons_ = {btRectangular, btTrapezoid, btSinusoid};
    auto* btStopProfile = button("btStopProfile", "STOP");
    auto* btDoneProfile = button("btDoneProfile", "Done");
    buttons->addStretch();

    auto* outer = new QHBoxLayout(this);
    outer->addLayout(left);
    outer->addLayout(buttons);
    runPane_ = new ProfileRunPane(this);
    outer->addWidget(runPane_);
    recording_ = new ProfileRunRecording(session_.context(), drive_, *runPane_, ProfileRecorder::steadyMs, this);

    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(ProgressEveryMs);
    connect(progressTimer_, &QTimer::timeout, this, [this] { recording_->showProgress(stream_->remainingMs()); });

    connect(EditFieldNumberOfCycles, &QLineEdit::textChanged, this, [this](const QString& text) {
        memory_.cyclesText = text;
        readCycles();
        if (stream_) stream_->setCycles(memory_.state.ProfileCycles);
        RefreshInfo();
    });
    connect(EditFieldFractionPerLoop, &QLineEdit::textChanged, this, [this](const QString& text) {
        memory_.stepsText = text;
        readSteps();
        if (stream_) stream_->setSteps(memory_.state.StepsPerLoop);
        RefreshInfo();
    });
    connect(EditFieldAccelPerLoop, &QLineEdit::textChanged, this, [this](const QString& text) {
        memory_.accelText = text;
        readAccel();
        if (stream_) stream_->setAccel(memory_.state.AccelPerLoop);
        RefreshInfo();
    });
    connect(CheckBoxRealTime, &QCheckBox::toggled, this, [this](bool on) { if (stream_) stream_->setRealTimeRead(on); });
    connect(btRectangular, &QPushButton::clicked, this,
            [this] { StartProfileRun(ProfileKind::Rectangular, rectangularTick); });
    connect(btSinusoid, &QPushButton::clicked, this,
            [this] { StartProfileRun(ProfileKind::Sinusoidal, sinusoidalTick); });
    connect(btTrapezoid, &QPushButton::clicked, this,
            [this] { StartProfileRun(ProfileKind::Trapezoidal, trapezoidalTick); });
    connect(btStopProfile, &QPushButton::clicked, this, [this] { stopSteps(); });
    connect(btDoneProfile, &QPushButton::clicked, this, [this] {
        stopSteps();
        close();
    });
    // One run at a time, whoever holds the link.
    connect(&session_, &Session::runningChanged, this, [this](bool running) {
        for (QPushButton* start : startButtons_) start->setEnabled(!running);
    });
    connect(&session_, &Session::startRefused, this, [this](const QString& client, const QString& holder) {
        if (client == ProfileClient)
            lblRunStatus->setText(QStringLiteral("The link is busy (%1): no profile was started.").arg(holder));
    });
    // The program's end stops a run as STOP does.
    connect(&session_, &Session::closing, this, [this] { if (worker_) stopSteps(); });
}

void fmTestProfile::readCycles() { memory_.state.ProfileCycles = WholeNumber32(fieldNumber(EditFieldNumberOfCycles)); }
void fmTestProfile::readSteps() { memory_.state.StepsPerLoop = WholeNumber32(fieldNumber(EditFieldFractionPerLoop)); }
void fmTestProfile::readAccel() { memory_.state.AccelPerLoop = fieldNumber(EditFieldAccelPerLoop); }

void fmTestProfile::readParameters()
{
    readCycles();
    readSteps();
    readAccel();
}

// The parameters from their fields, then the figures.
void fmTestProfile::load()
{
    readParameters();
    RefreshInfo();
}

void fmTestProfile::RefreshInfo() { showFigures(memory_.state); }

void fmTestProfile::showFigures(const ProfileState& state)
{
    const TuningContext& context = session_.context();
    const ProfileFigureTexts f = profileFigures(state, context.LoopPeriodTicks, context.InterpolPoints);
    lblInfoDistance->setText(QString::fromStdString(f.distance));
    lblInfoTime->setText(QString::fromStdString(f.time));
    lblInfoVelocity->setText(QString::fromStdString(f.velocity));
    lblInfoAccel->setText(QString::fromStdString(f.acceleration));
}

void fmTestProfile::StartProfileRun(ProfileKind kind, ProfileStream::Tick tick)
{
    if (const auto refusal = refusalWithoutDrive(session_.context(), "the profile was not started")) {
        auto* box = new QMessageBox(QMessageBox::NoIcon, windowTitle(), QString::fromStdString(*refusal),
                                    QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open(); // modal to this window, without a nested event loop
        return;
    }
    // Refused while any run holds the link, this window's own included.
    Lease lease = session_.acquire(ProfileClient, LeaseKind::Run);
    if (!lease)
        return;
    lease_ = std::move(lease);
    lblRunStatus->clear();
    session_.clearPeakErrors();
    readParameters();
    recording_->runStarted(kind, memory_.state);

    const TuningContext& context = session_.context();
    const ProfileStream::Settings settings{
        tick, kind, feedPeriodMs(EffectiveLoopMs(context.LoopPeriodTicks, context.InterpolPoints)),
        recording_->recordingWanted()};
    // The figures of a live read are shown from the state the worker had then.
    stream_ = std::make_unique<ProfileStream>(session_, *recording_, memory_.state, settings,
                                              [this](const ProfileState& state) {
                                                  QMetaObject::invokeMethod(this, [this, state] { showFigures(state); },
                                                                            Qt::QueuedConnection);
                                              });
    stream_->setRealTimeRead(CheckBoxRealTime->isChecked());
    worker_ = QThread::create([this] { stream_->run(); });
    // A run stopped from the window is finished at once; its late signal
    // must not finish the next run.
    connect(worker_, &QThread::finished, this, [this, run = ++runCount_] { if (run == runCount_) finishRun(); });
    progressTimer_->start();
    worker_->start();
}

void fmTestProfile::stopSteps()
{
    if (worker_) {
        stream_->stop();
        finishRun();
        return;
    }
    trapezoidStopped(memory_.state);
    recording_->runStopped();
    session_.requestReload();
}

void fmTestProfile::finishRun()
{
    if (!joinWorker(worker_))
        return; // finished already, on a stop that waited for it
    progressTimer_->stop();
    memory_.state = stream_->state();
    const bool ended = stream_->endedByItself();
    stream_.reset();
    if (!ended) {
        lease_.release();
        stopSteps();
        return;
    }
    recording_->runEnded();
    session_.requestReload();
    lease_.release();
    readParameters();
    // Negating 0 changes nothing, so a field without a number keeps its text.
    if (CheckBoxAutoReverse->isChecked() && memory_.state.StepsPerLoop != 0)
        EditFieldFractionPerLoop->setText(QString::number(-static_cast<int64_t>(memory_.state.StepsPerLoop)));
    RefreshInfo();
}

void fmTestProfile::showEvent(QShowEvent* event)
{
    // Opened again after a close: the loop timing may have changed meanwhile.
    // (Closing stops every run, so no run is under way here.)
    if (!event->spontaneous())
        load();
    QWidget::showEvent(event);
}

void fmTestProfile::closeEvent(QCloseEvent* event)
{
    stopSteps();
    event->accept();
}

fmTestProfile::~fmTestProfile() { stopSteps(); }

} // namespace zephan
