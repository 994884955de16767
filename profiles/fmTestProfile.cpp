/*
 * Lets the user set up, start and stop test profiles, and shows their figures, progress and
 * warnings. Field texts and profile state live in a ProfileMemory the window only refers to: an
 * edit goes from the field to the text, the state, a run under way and then the figures. A start
 * rereads the fields and hands the state to run_. The end comes back through finishRun(), which
 * stores the run's state, keeps its record and may reverse the steps. STOP, Done, closing and
 * destruction go through stopSteps().
 */
#include "profiles/fmTestProfile.h"

#include "drive/DriveRefusal.h"
#include "profiles/ProfileAchieved.h"
#include "profiles/ProfileFigures.h"
#include "profiles/ProfileMemory.h"
#include "profiles/ProfileRunPane.h"
#include "profiles/RectangularProfile.h"
#include "profiles/SinusoidalProfile.h"
#include "profiles/TrapezoidalProfile.h"
#include "session/RealtimeScheduling.h"
#include "session/Session.h"
#include "textnumbers/LeadingNumber.h"
#include "workbench/WindowFit.h"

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

#include <limits>

namespace zephan {

namespace {

constexpr int ProgressEveryMs = 100;

double fieldNumber(const QLineEdit* field) { return LeadingNumber(field->text().toStdString()); }

} // namespace

fmTestProfile::fmTestProfile(Session& session, QWidget* parent)
    : fmTestProfile(session, ProfileMemory::programWide(), parent)
{
}

// The session and the memory are held by reference and used up to the destructor's stopSteps(), so
// both must outlive the window.
fmTestProfile::fmTestProfile(Session& session, ProfileMemory& memory, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      session_(session), memory_(memory)
{
    setObjectName("fmTestProfile");
    setWindowTitle("Zephan - Test profile");
    buildControls();
    // Needs the controls: it reads the fields and writes the figure labels.
    load();
    fitWindowToScreen(this);
}

// Widgets are parented to the window and deleted with it; a layout made without a parent gets one
// when it is added to another. The fields and the pane must exist before the connections at the
// end, which use them.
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
    // The remembered text goes in through the constructor, before textChanged is connected, so
    // filling the fields sets off no handler.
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
    EditFieldNumberOfCycles =
        fieldRow(0, "Label1", "Number of cycles (efective loops)", "EditFieldNumberOfCycles", memory_.cyclesText);
    EditFieldFractionPerLoop = fieldRow(1, "Label2", "Steps per efective loop (use Integer: -32767 to +32768)",
                                        "EditFieldFractionPerLoop", memory_.stepsText);
    EditFieldAccelPerLoop =
        fieldRow(2, "Label3", "Acceleration per loop ( ... 0.125, 0.25, 0.5, 1,2,3,4...) -(trapz. only)",
                 "EditFieldAccelPerLoop", memory_.accelText);

    lblRunStatus = new QLabel(this);
    lblRunStatus->setObjectName("lblRunStatus");
    lblRunStatus->setWordWrap(true);
    lblRunStatus->setMaximumWidth(420);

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
    // These are the buttons that runningChanged enables again after a run. btSmotion is not among
    // them, so it stays disabled.
    startButtons_ = {btRectangular, btTrapezoid, btSinusoid};
    auto* btStopProfile = button("btStopProfile", "STOP");
    auto* btDoneProfile = button("btDoneProfile", "Done");
    buttons->addStretch();

    auto* fixedPart = new QHBoxLayout;
    fixedPart->addLayout(left);
    fixedPart->addLayout(buttons);
    // The figures, fields and buttons keep their size and places; the run
    // pane beside them takes what the window has left.
    runPane_ = new ProfileRunPane(this);
    fixedPartBesidePane(this, fixedPart, "ProfileWindowControls", runPane_);
    run_ = new ProfileRun(session_, ProfileRecorder::steadyMs, this);
    connect(run_, &ProfileRun::started, this, &fmTestProfile::showRunStarted);
    connect(run_, &ProfileRun::finished, this, &fmTestProfile::finishRun);
    // The figures of a live read are shown from the state the worker had then.
    connect(run_, &ProfileRun::figuresDue, this, &fmTestProfile::showFigures, Qt::QueuedConnection);

    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(ProgressEveryMs);
    connect(progressTimer_, &QTimer::timeout, this, &fmTestProfile::showProgress);

    connect(EditFieldNumberOfCycles, &QLineEdit::textChanged, this, [this](const QString& text) {
        memory_.cyclesText = text;
        readCycles();
        // The run counts down its own copy of the state, so the new number has to be handed over.
        // It replaces the cycles left, it is not added to them.
        if (run_->isRunning()) run_->setCycles(memory_.state.ProfileCycles);
        RefreshInfo();
    });
    // textChanged also fires for setText(), so the reversal in finishRun() reaches the remembered
    // text, the state and the figures through this handler.
    connect(EditFieldFractionPerLoop, &QLineEdit::textChanged, this, [this](const QString& text) {
        memory_.stepsText = text;
        readSteps();
        if (run_->isRunning()) run_->setSteps(memory_.state.StepsPerLoop);
        RefreshInfo();
    });
    connect(EditFieldAccelPerLoop, &QLineEdit::textChanged, this, [this](const QString& text) {
        memory_.accelText = text;
        readAccel();
        if (run_->isRunning()) run_->setAccel(memory_.state.AccelPerLoop);
        RefreshInfo();
    });
    // Covers a change during a run; the setting at the start is passed along by StartProfileRun().
    connect(CheckBoxRealTime, &QCheckBox::toggled, run_, &ProfileRun::setRealTimeRead);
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
    // The signal names the client that was refused, so refusals meant for others are passed over
    // here.
    connect(&session_, &Session::startRefused, this, [this](const QString& client, const QString& holder) {
        if (client == ProfileRun::Client)
            lblRunStatus->setText(QStringLiteral("The link is busy (%1): no profile was started.").arg(holder));
    });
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
    // The figures depend on the loop timing as well as on the state, so the timing is fetched at
    // each call; showEvent() relies on this to bring them up to date.
    const TuningContext& context = session_.context();
    const ProfileFigureTexts f = profileFigures(state, context.LoopPeriodTicks, context.InterpolPoints);
    lblInfoDistance->setText(QString::fromStdString(f.distance));
    lblInfoTime->setText(QString::fromStdString(f.time));
    lblInfoVelocity->setText(QString::fromStdString(f.velocity));
    lblInfoAccel->setText(QString::fromStdString(f.acceleration));
    runPane_->showSinePlan(
        QString::fromStdString(sinePlanText(state, context.LoopPeriodTicks, context.InterpolPoints)));
}

void fmTestProfile::StartProfileRun(ProfileKind kind, ProfileRun::Tick tick)
{
    if (const auto refusal = refusalWithoutDrive(session_.context(), "the profile was not started")) {
        auto* box = new QMessageBox(QMessageBox::NoIcon, windowTitle(), QString::fromStdString(*refusal),
                                    QMessageBox::Ok, this);
        // open() returns at once, so the box has to live on the heap and delete itself when it is
        // closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open(); // modal to this window, without a nested event loop
        return;
    }
    // A stopped run leaves its counted-down cycles in the memory: stopped after 400 of 1000, the
    // state holds 600, and the field puts 1000 back. SinePhase and TrapzVelocity have no field and
    // are passed on as they stand.
    readParameters();
    // Refused while any run holds the link, this window's own included.
    run_->start({tick, kind, memory_.state, runPane_->recordingWanted(), CheckBoxRealTime->isChecked()});
}

void fmTestProfile::showRunStarted()
{
    lblRunStatus->clear();
    // Takes away the red that finishRun() sets for warnings, or the next message would inherit it.
    lblRunStatus->setStyleSheet({});
    runPane_->showScheduling({});
    // Infinity stands for an end not known yet, until the first progress tick asks the run.
    runPane_->showRunActive(0, std::numeric_limits<double>::infinity());
    progressTimer_->start();
}

void fmTestProfile::showScheduling()
{
    // Without a value the pane keeps what it shows, so this may be called before the run knows its
    // scheduling.
    if (const auto scheduling = run_->scheduling())
        runPane_->showScheduling(QString::fromStdString(schedulingLine(*scheduling)));
}

void fmTestProfile::showProgress()
{
    showScheduling();
    // While the run reports settle time left, that is shown in place of the elapsed and remaining
    // time.
    if (const auto settleLeft = run_->settleLeftMs())
        runPane_->showSettling(*settleLeft);
    else
        runPane_->showRunActive(run_->elapsedMs(), run_->remainingMs());
}

// STOP: a run under way ends at once (its end runs the rest); without one
// the stop steps run on their own.
void fmTestProfile::stopSteps()
{
    if (run_->isRunning()) {
        run_->stop();
        return;
    }
    // SinePhase is left alone, so a stopped sine run goes on from where it was; only the trapezoid
    // starts again from rest.
    trapezoidStopped(memory_.state);
    session_.requestReload();
}

// Handles both ends of a run. After a stop it resets the trapezoid's velocity and leaves the
// fields and steps alone; after an end of its own it rereads the fields and may negate the steps
// for the way back. The negation is done in 64 bits, since the opposite of -2147483648 does not
// fit in an int32_t.
void fmTestProfile::finishRun()
{
    progressTimer_->stop();
    // Must come before the resets and rereads below, which change parts of this state and would
    // otherwise be overwritten.
    memory_.state = run_->state();
    runPane_->showIdle();
    // Asked once more because a run shorter than the progress timer's interval has had no tick to
    // show it.
    showScheduling();
    keepRun();
    const RunWarnings& warnings = run_->warnings();
    QStringList status;
    if (warnings.any()) status << QString::fromStdString(warningsLine(warnings));
    lblRunStatus->setStyleSheet(warnings.any() ? QStringLiteral("color: #b00000;") : QString());
    if (!run_->endedByItself()) {
        lblRunStatus->setText(status.join('\n'));
        trapezoidStopped(memory_.state); // the run has set the reload pending
        return;
    }
    // The countdown has used up ProfileCycles in a rectangular or trapezoidal run; the fields
    // restore the full number for the figures and for the test of the steps below.
    readParameters();
    // A return move planned from a run that did not happen would go past the start.
    if (CheckBoxAutoReverse->isChecked() && warnings.figuresUntrusted())
        status << QStringLiteral("The steps were not reversed: the run cannot be trusted.");
    lblRunStatus->setText(status.join('\n'));
    // Negating 0 changes nothing, so a field without a number keeps its text.
    if (CheckBoxAutoReverse->isChecked() && memory_.state.StepsPerLoop != 0 && !warnings.figuresUntrusted())
        EditFieldFractionPerLoop->setText(QString::number(-static_cast<int64_t>(memory_.state.StepsPerLoop)));
    // A reversal has already refreshed the figures through textChanged; this call serves the cases
    // that leave the field as it was.
    RefreshInfo();
}

// A recorded run joins the pane's runs with the gains in force, read on this
// thread after the run; a run without a recording is named as such.
void fmTestProfile::keepRun()
{
    // A local record, so that the tuning can be filled in and the whole moved into the pane.
    ProfileRecord record = run_->record();
    if (!run_->recorded()) {
        if (record.moves.empty()) return; // nothing to show either way
        const std::string end = record.stopped ? stoppedText(record) : "ended";
        runPane_->showNotRecorded(QString("%1, %2 steps/loop, %3")
                                      .arg(QString::fromStdString(kindName(record.kind)))
                                      .arg(record.planned.StepsPerLoop)
                                      .arg(QString::fromStdString(end)));
        return;
    }
    // Without a source the run is kept with no gains added. With one, the loop timing still comes
    // from the session and replaces whatever the source put in those two fields.
    if (tuningSource_) {
        const TuningContext& context = session_.context();
        record.tuning = tuningSource_();
        record.tuning->loopPeriodTicks = context.LoopPeriodTicks;
        record.tuning->interpolPoints = context.InterpolPoints;
    }
    runPane_->addRun(std::move(record));
}

// A spontaneous show comes from the window system, as when a minimised window is restored, and a
// run may then be under way. Loading at that point would replace the figures shown, so only a show
// asked for by the program loads.
void fmTestProfile::showEvent(QShowEvent* event)
{
    // Opened again after a close: the loop timing may have changed meanwhile.
    // (Closing stops every run, so no run is under way here.)
    if (!event->spontaneous()) load();
    QWidget::showEvent(event);
}

void fmTestProfile::closeEvent(QCloseEvent* event)
{
    // Closing counts as STOP, whether it comes from Done or from the title bar.
    stopSteps();
    event->accept();
}

// run_ is a child of the window, and children are deleted by the base class after this body, so it
// can still be asked and stopped here.
fmTestProfile::~fmTestProfile() { stopSteps(); }

} // namespace zephan
