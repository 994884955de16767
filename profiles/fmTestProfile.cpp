#include "fmTestProfile.h"

#include "DriveRefusal.h"
#include "LeadingNumber.h"
#include "ProfileFigures.h"
#include "ProfileMemory.h"
#include "RectangularProfile.h"
#include "Session.h"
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
#include <QTimer>
#include <QVBoxLayout>

namespace zephan {

namespace {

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

    const auto timer = [&](const char* name) {
        auto* t = new QTimer(this);
        t->setObjectName(name);
        t->setTimerType(Qt::PreciseTimer);
        return t;
    };
    TimerRectProfile = timer("TimerRectProfile");
    TimerRectProfile->setInterval(ProfileTickMs);
    TimerTrapzProfile = timer("TimerTrapzProfile");
    TimerTrapzProfile->setInterval(ProfileTickMs);
    TimerSineProfile = timer("TimerSineProfile"); // interval set when a run starts

    connect(EditFieldNumberOfCycles, &QLineEdit::textChanged, this, [this](const QString& text) {
        memory_.cyclesText = text;
        readCycles();
        RefreshInfo();
    });
    connect(EditFieldFractionPerLoop, &QLineEdit::textChanged, this, [this](const QString& text) {
        memory_.stepsText = text;
        readSteps();
        RefreshInfo();
    });
    connect(EditFieldAccelPerLoop, &QLineEdit::textChanged, this, [this](const QString& text) {
        memory_.accelText = text;
        readAccel();
        RefreshInfo();
    });
    connect(btRectangular, &QPushButton::clicked, this, [this] { StartProfileRun(TimerRectProfile); });
    connect(btSinusoid, &QPushButton::clicked, this, [this] { StartProfileRun(TimerSineProfile); });
    connect(btTrapezoid, &QPushButton::clicked, this, [this] { StartProfileRun(TimerTrapzProfile); });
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
    connect(&session_, &Session::closing, this, [this] { if (lease_) stopSteps(); });
    connect(TimerRectProfile, &QTimer::timeout, this, [this] { runTick(TimerRectProfile, rectangularTick); });
    connect(TimerSineProfile, &QTimer::timeout, this, [this] { runTick(TimerSineProfile, sinusoidalTick); });
    connect(TimerTrapzProfile, &QTimer::timeout, this, [this] { runTick(TimerTrapzProfile, trapezoidalTick); });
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

void fmTestProfile::RefreshInfo()
{
    const TuningContext& context = session_.context();
    const ProfileFigureTexts f = profileFigures(memory_.state, context.LoopPeriodTicks, context.InterpolPoints);
    lblInfoDistance->setText(QString::fromStdString(f.distance));
    lblInfoTime->setText(QString::fromStdString(f.time));
    lblInfoVelocity->setText(QString::fromStdString(f.velocity));
    lblInfoAccel->setText(QString::fromStdString(f.acceleration));
}

void fmTestProfile::StartProfileRun(QTimer* timer)
{
    if (const auto refusal = refusalWithoutDrive(session_.context(), "the profile was not started")) {
        auto* box = new QMessageBox(QMessageBox::NoIcon, windowTitle(), QString::fromStdString(*refusal),
                                    QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open(); // modal to this window, without a nested event loop
        return;
    }
    lease_ = session_.acquire(ProfileClient, LeaseKind::Run);
    if (!lease_)
        return;
    lblRunStatus->clear();
    session_.clearPeakErrors();
    readParameters();
    timer->setInterval(ProfileTickMs);
    timer->start();
}

void fmTestProfile::stopSteps()
{
    TimerSineProfile->stop();
    TimerTrapzProfile->stop();
    TimerRectProfile->stop();
    session_.requestReload();
    lease_.release();
}

void fmTestProfile::EndProfileRun(QTimer* timer)
{
    timer->stop();
    session_.requestReload();
    lease_.release();
    readParameters();
    // Negating 0 changes nothing, so a field without a number keeps its text.
    if (CheckBoxAutoReverse->isChecked() && memory_.state.StepsPerLoop != 0)
        EditFieldFractionPerLoop->setText(QString::number(-static_cast<int64_t>(memory_.state.StepsPerLoop)));
    RefreshInfo();
}

void fmTestProfile::runTick(QTimer* timer, ProfileTick tick)
{
    const TickOutcome outcome = tick(memory_.state, drive_);
    if (outcome != TickOutcome::EndedBeforeMoves && CheckBoxRealTime->isChecked() &&
        session_.refreshOnRun() == Session::LiveRead::FiguresDue)
        RefreshInfo();
    if (outcome != TickOutcome::Running)
        EndProfileRun(timer);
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

} // namespace zephan
