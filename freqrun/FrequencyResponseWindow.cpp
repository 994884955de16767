/*
 * Puts a sweep's settings, progress and outcome beside the workbench that plots its results, and
 * drives one FrequencyResponseRun from them. An edit goes through settings() and previewSweep to
 * the estimate label, and startSweep makes that check again before it hands the settings to the
 * run. From there the run's signals lead: showStarted locks the fields, showPoint and
 * showLoopChange fill in the progress, and finishSweep unlocks the fields and passes measured
 * points to the workbench. axis_ and startedAt_ are noted just before the start, so that they
 * describe the sweep and not what is selected later.
 */
#include "freqrun/FrequencyResponseWindow.h"

#include "drive/DriveRefusal.h"
#include "freqrun/SweepLoopPlan.h"
#include "freqrun/SweepTexts.h"
#include "freqrun/SweepWorkbench.h"
#include "session/Session.h"
#include "workbench/WindowFit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zephan {

namespace {

// The loop for the sweep: the drive's own where it lies within 2 to 4 ms
// (else the nearest there), or one of the two a person may pick.
struct LoopPick {
    const char* caption;
    std::optional<double> ms;
};
// The combo box is filled from this table in order and settings() indexes it with the box's
// current index, so an entry's place here is its meaning: index 1 gives the 2 ms loop.
const LoopPick LoopPicks[] = {
    {"The drive's own (2 to 4 ms)", std::nullopt},
    {"2 ms", freqresp::ShortestSweepLoopMs},
    {"4 ms", freqresp::LongestSweepLoopMs},
};

const QString FailedStyle = QStringLiteral("color: #b00000;");

// Returns the pointer with its own type, so a widget can be created, named and assigned to a typed
// member in one expression.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A clause of the run's ends with a full stop in the window; at the start
// of a line it begins with a capital.
QString ended(const std::string& text)
{
    const QString s = QString::fromStdString(text);
    // Empty text stays empty rather than becoming a lone full stop, which lets callers test the
    // result with isEmpty().
    return s.endsWith(QLatin1Char('.')) || s.isEmpty() ? s : s + QLatin1Char('.');
}

QString sentence(const std::string& text)
{
    QString s = ended(text);
    if (!s.isEmpty()) s[0] = s[0].toUpper();
    return s;
}

} // namespace

// Builds the widgets first and connects the run and the session afterwards, so no slot meets a
// label or button that does not exist yet. The two calls at the end fill in the axis and the
// estimate, which otherwise wait for a signal.
FrequencyResponseWindow::FrequencyResponseWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session)
{
    setObjectName(QStringLiteral("FrequencyResponseWindow"));
    setWindowTitle(QStringLiteral("Zephan - Frequency Response"));
    run_ = new FrequencyResponseRun(session_, this);
    workbench_ = new SweepWorkbench(this);

    auto* left = new QVBoxLayout;
    measures_ = named(new QLabel(this), "lblSweepAxis");
    QFont bold = measures_->font();
    bold.setBold(true);
    measures_->setFont(bold);
    left->addWidget(measures_);
    left->addWidget(buildSettings());
    left->addWidget(buildProgress());
    left->addStretch(1);

    sidePanes_ = new QVBoxLayout;
    auto* content = new QWidget(this);
    auto* window = new QHBoxLayout(content);
    window->setContentsMargins(4, 4, 4, 4); // three columns side by side: every pixel of width counts
    window->addLayout(left);
    window->addWidget(workbench_, 1);
    window->addLayout(sidePanes_);
    scrollWhenSmall(this, content);

    connect(run_, &FrequencyResponseRun::started, this, &FrequencyResponseWindow::showStarted);
    connect(run_, &FrequencyResponseRun::pointMeasured, this, &FrequencyResponseWindow::showPoint);
    connect(run_, &FrequencyResponseRun::loopChanged, this, &FrequencyResponseWindow::showLoopChange);
    connect(run_, &FrequencyResponseRun::finished, this, &FrequencyResponseWindow::finishSweep);
    connect(workbench_, &SweepWorkbench::runChosen, this, &FrequencyResponseWindow::responseChosen);
    // The session announces refusals for whichever client asked, so the name is compared: a
    // refused gain write, for example, must not be shown here as a refused sweep.
    connect(&session_, &Session::startRefused, this, [this](const QString& client, const QString& holder) {
        if (client == FrequencyResponseRun::Client)
            setStatus(QStringLiteral("The link is busy (%1): no sweep was run.").arg(holder), true);
    });
    // Another window's run holds the link: no start until it ends.
    connect(&session_, &Session::runningChanged, this,
            [this](bool running) { start_->setEnabled(!running && !isRunning()); });
    connect(&session_, &Session::axisChanged, this, &FrequencyResponseWindow::showAxis);
    // The poll finds the drive and the reload its loop: both end in a lease given back.
    connect(&session_, &Session::leaseReleased, this, [this] {
        // The axis line may change at any time, but the estimate is left alone during a sweep;
        // finishSweep brings it up to date at the end.
        showAxis();
        if (!isRunning()) showPreview();
    });
    // Closing goes through closeEvent, so a sweep still under way gets its stop steps when the
    // session closes.
    connect(&session_, &Session::closing, this, &QWidget::close);
    fitWindowToScreen(this);
    showAxis();
    showPreview();
}

// A window can be destroyed without a close event, with the sweep still going. Stopping here lets
// finished() reach finishSweep while the members and child widgets exist; run_ itself is a child
// and is deleted only later, by the base class.
FrequencyResponseWindow::~FrequencyResponseWindow() { run_->stop(); }

QWidget* FrequencyResponseWindow::buildSettings()
{
    auto* box = named(new QGroupBox(QStringLiteral("Sweep"), this), "FrameSweepSettings");
    auto* form = new QFormLayout(box);
    const freqresp::SweepSettings defaults;
    const auto hzField = [&](const char* name, double value) {
        auto* field = named(new QDoubleSpinBox(box), name);
        field->setRange(0.01, 1000.0);
        field->setDecimals(2);
        field->setSuffix(QStringLiteral(" Hz"));
        // Set before the connection below: valueChanged would otherwise call showPreview, which
        // reads all the fields, while later ones are still unset pointers. wholeField and the loop
        // box keep the same order.
        field->setValue(value);
        connect(field, &QDoubleSpinBox::valueChanged, this, &FrequencyResponseWindow::showPreview);
        return field;
    };
    const auto wholeField = [&](const char* name, int low, int high, int value, const QString& suffix) {
        auto* field = named(new QSpinBox(box), name);
        field->setRange(low, high);
        field->setSuffix(suffix);
        field->setValue(value);
        connect(field, &QSpinBox::valueChanged, this, &FrequencyResponseWindow::showPreview);
        return field;
    };
    fromHz_ = hzField("editFromHz", defaults.fromHz);
    toHz_ = hzField("editToHz", defaults.toHz);
    pointsPerDecade_ = wholeField("editPointsPerDecade", 1, 50, defaults.pointsPerDecade, {});
    travelSteps_ = wholeField("editTravelSteps", 1, 32767, int(defaults.travelLimitSteps), QStringLiteral(" steps"));
    travelSteps_->setToolTip(QStringLiteral("The largest amplitude of the commanded sine"));
    loop_ = named(new QComboBox(box), "comboSweepLoop");
    // The first item added becomes the current one, so the drive's own loop is the default.
    for (const LoopPick& pick : LoopPicks) loop_->addItem(QLatin1String(pick.caption));
    // Narrow enough for the three columns on a laptop's screen; the list
    // that opens shows the captions whole.
    loop_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    loop_->setMinimumContentsLength(8);
    loop_->setToolTip(QStringLiteral("The sweep changes the drive's interpolation for its run where the loop "
                                     "must change, and puts it back at its end"));
    connect(loop_, &QComboBox::currentIndexChanged, this, &FrequencyResponseWindow::showPreview);
    form->addRow(QStringLiteral("From"), fromHz_);
    form->addRow(QStringLiteral("To"), toHz_);
    form->addRow(QStringLiteral("Points per decade"), pointsPerDecade_);
    form->addRow(QStringLiteral("Travel limit"), travelSteps_);
    form->addRow(QStringLiteral("Loop for the sweep"), loop_);
    estimate_ = named(new QLabel(box), "lblSweepEstimate");
    estimate_->setWordWrap(true);
    form->addRow(estimate_);
    return box;
}

QWidget* FrequencyResponseWindow::buildProgress()
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    start_ = named(new QPushButton(QStringLiteral("Start"), box), "btStartSweep");
    cancel_ = named(new QPushButton(QStringLiteral("Cancel"), box), "btCancelSweep");
    cancel_->setEnabled(false);
    cancel_->setToolTip(QStringLiteral("The sine ends at its next zero crossing; the drive's loop is put back"));
    buttons->addWidget(start_);
    buttons->addWidget(cancel_);
    column->addLayout(buttons);
    bar_ = named(new QProgressBar(box), "barSweepProgress");
    // A range of 0 to 0 would make Qt show a busy indicator; 0 to 1 at value 0 is an empty bar.
    bar_->setRange(0, 1);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    column->addWidget(bar_);
    progress_ = named(new QLabel(box), "lblSweepProgress");
    loopNote_ = named(new QLabel(box), "lblSweepLoopNote");
    status_ = named(new QLabel(box), "lblSweepStatus");
    for (QLabel* label : {progress_, loopNote_, status_}) {
        label->setWordWrap(true);
        label->setMaximumWidth(300);
        column->addWidget(label);
    }
    connect(start_, &QPushButton::clicked, this, &FrequencyResponseWindow::startSweep);
    connect(cancel_, &QPushButton::clicked, this, &FrequencyResponseWindow::cancelSweep);
    return box;
}

// A pane added later widens the window, so it is fitted to the screen again after the constructor
// did so.
void FrequencyResponseWindow::addSidePane(QWidget* pane)
{
    sidePanes_->addWidget(pane);
    fitWindowToScreen(this);
}

bool FrequencyResponseWindow::isRunning() const { return run_->isRunning(); }

FrequencyResponseRun::Settings FrequencyResponseWindow::settings() const
{
    FrequencyResponseRun::Settings s;
    s.sweep.fromHz = fromHz_->value();
    s.sweep.toHz = toHz_->value();
    s.sweep.pointsPerDecade = pointsPerDecade_->value();
    s.sweep.travelLimitSteps = travelSteps_->value();
    // The index is -1 when nothing is selected; that falls back to entry 0, the drive's own loop,
    // instead of reading before the table.
    s.loopMs = LoopPicks[std::max(0, loop_->currentIndex())].ms;
    return s;
}

void FrequencyResponseWindow::showAxis()
{
    const int32_t model = session_.context().DriveModel;
    // While a sweep runs the label stays with the axis being measured, even when another one is
    // selected in the session.
    const int32_t axis = isRunning() ? axis_ : session_.axis();
    measures_->setText(model != 0 ? QStringLiteral("Axis %1, drive %2").arg(axis).arg(model)
                                  : QStringLiteral("Axis %1, no drive found").arg(axis));
}

// Takes either of two ways out: a problem replaces the estimate in the failure style, or the style
// is cleared and the time shown. Nothing is sent to the drive; the session's context supplies what
// is known of it, and the text says when the loop is not yet among that.
void FrequencyResponseWindow::showPreview()
{
    const FrequencyResponseRun::Settings s = settings();
    const SweepPreview preview = previewSweep(s.sweep, s.loopMs, session_.context());
    if (!preview.problem.empty()) {
        estimate_->setStyleSheet(FailedStyle);
        estimate_->setText(sentence(preview.problem));
        return;
    }
    estimate_->setStyleSheet({});
    estimate_->setText(QStringLiteral("Estimated time: ") +
                       estimatedTimeText(preview.estimatedMs, preview.points, preview.loopMs) +
                       (preview.loopKnown ? QString() : QStringLiteral(" (the drive's loop is not read yet)")));
}

// Checks in order that no sweep is running, that there is a drive, and that the settings make a
// sweep; the last two put their reason in the status line. The preview is computed anew, from the
// same settings object that goes to the run.
bool FrequencyResponseWindow::startSweep()
{
    if (isRunning()) return false;
    const FrequencyResponseRun::Settings s = settings();
    if (const auto refusal = refusalWithoutDrive(session_.context(), "no sweep was run")) {
        setStatus(ended(*refusal), true);
        return false;
    }
    const SweepPreview preview = previewSweep(s.sweep, s.loopMs, session_.context());
    if (!preview.problem.empty()) {
        setStatus(QStringLiteral("No sweep was run: ") + ended(preview.problem), true);
        return false;
    }
    // Both are set before start(), which announces started() before it returns: showStarted calls
    // showAxis, and that reads axis_ once the run counts as running.
    axis_ = session_.axis();
    startedAt_ = std::chrono::system_clock::now();
    return run_->start(s); // refused: the session says who holds the link
}

void FrequencyResponseWindow::cancelSweep()
{
    if (!isRunning()) return;
    // One request is enough, so the button goes dead at once; the next showStarted enables it
    // again through setEditing.
    cancel_->setEnabled(false);
    setStatus(QStringLiteral("Stopping: the sine ends at its next zero crossing, then the drive's loop is put back."),
              false);
    // Asks without waiting, unlike stop(), so the window keeps responding until finishSweep is
    // called. The status is written first, which leaves the last word to finishSweep.
    run_->requestStop();
}

void FrequencyResponseWindow::showStarted()
{
    setEditing(false);
    // Clears what the previous sweep left. The number of points is not known until the first one
    // is measured, so the bar waits at 0 of 1.
    bar_->setRange(0, 1);
    bar_->setValue(0);
    progress_->setText(QStringLiteral("Reading the drive's settings"));
    loopNote_->clear();
    setStatus(QStringLiteral("Measuring: the axis moves back and forth about where it stands."), false);
    showAxis();
}

void FrequencyResponseWindow::showPoint(int done, int planned, double hz, double elapsedMs, double totalMs)
{
    // With 12 of 40 points done the range becomes 0 to 40 and the value 12. The lower bound of 1
    // keeps a plan of zero from turning the bar into a busy indicator.
    bar_->setRange(0, std::max(planned, 1));
    bar_->setValue(done);
    progress_->setText(sweepProgressText({done, planned, hz, elapsedMs, totalMs}));
}

void FrequencyResponseWindow::showLoopChange(const QString& note) { loopNote_->setText(sentence(note.toStdString())); }

// Runs once the worker has ended, which is when response() may be read. The outcome falls into one
// of three: completed, stopped on request without a failure, or anything else, which is shown with
// its reason. A stop that also met a failure counts as the third.
void FrequencyResponseWindow::finishSweep()
{
    const FrequencyResponse& r = run_->response();
    const size_t points = r.sweep.points.size();
    setEditing(true);
    showAxis();
    if (!r.loopNote.empty()) loopNote_->setText(sentence(r.loopNote));
    if (r.completed()) {
        // What the points and the suggestion pane cannot show: a fault the
        // sweep measured around, points unsure beyond their error bars.
        const std::string noSuggestion = r.whyNoSuggestion();
        const QString unsure = unsurePointsText(r.sweep);
        // Time is converted to seconds with one decimal: 12340 ms reads as 12.3 s. A completed
        // sweep still takes the failure style when no gains can be suggested from it, since a
        // person has to act on that; unsure points alone do not.
        setStatus(QStringLiteral("Completed: %1 points in %2 s of streaming.")
                          .arg(points)
                          .arg(r.sweep.streamingMs / 1000.0, 0, 'f', 1) +
                      (unsure.isEmpty() ? QString() : QLatin1Char(' ') + sentence(unsure.toStdString())) +
                      (noSuggestion.empty() ? QString() : QLatin1Char(' ') + sentence(noSuggestion)),
                  !noSuggestion.empty());
    } else if (r.sweep.outcome == freqresp::SweepOutcome::Stopped && r.failure.empty()) {
        // The bar's maximum is the planned number that showPoint set last, so no separate member
        // has to keep it.
        setStatus(QStringLiteral("Stopped after %1 of %2 points.").arg(points).arg(bar_->maximum()), false);
    } else {
        setStatus(QStringLiteral("The sweep did not complete: ") + ended(r.whyNotCompleted()), true);
    }
    // Points from a stopped or failed sweep are kept for the plots too; a sweep without a single
    // point adds no run.
    if (points > 0) workbench_->addRun({r, startedAt_, {}});
    showPreview();
}

void FrequencyResponseWindow::setStatus(const QString& text, bool failed)
{
    status_->setStyleSheet(failed ? FailedStyle : QString());
    status_->setText(text);
}

// Cancel is enabled exactly when the rest is disabled, so Start and Cancel cannot both be pressed.
void FrequencyResponseWindow::setEditing(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*>{fromHz_, toHz_, pointsPerDecade_, travelSteps_, loop_, start_})
        w->setEnabled(enabled);
    cancel_->setEnabled(!enabled);
}

void FrequencyResponseWindow::closeEvent(QCloseEvent* event)
{
    // Blocks until finished() has been emitted, so finishSweep has already run when the event is
    // accepted.
    run_->stop(); // its stop steps run and the link is given back before the window goes
    event->accept();
}

} // namespace zephan
