/*
 * Builds the main window and ties its controls to the session, the drive commands and the monitor.
 * A poll tick takes a lease on the link and lets the monitor read the drive, whose results come
 * back through the PanelView methods at the end. While a run holds the link, the controls
 * collected during construction are disabled together. Every way out closes the tool windows first
 * and the link after them. Construction order matters, because the menus, the fault line's height
 * and the unsaved marker each build on widgets made earlier.
 */
#include "panel/fmMain.h"

#include "panel/DocumentationWindow.h"
#include "panel/EepromRegistersFrame.h"
#include "panel/FaultText.h"
#include "panel/FrequencyResponseMenu.h"
#include "panel/ParameterSetMenu.h"
#include "panel/StatusTexts.h"
#include "panel/UnsavedQuestion.h"
#include "panel/UserPrompt.h"
#include "panel/WriteEachKeystrokeSetting.h"
#include "profiles/fmTestProfile.h"
#include "session/Session.h"
#include "steptest/fmStepResponse.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace zephan {

namespace {

// A twip is 1/15 pixel at 96 dpi: 7920 / 15 = 528, and 5530 / 15 = 368.7, rounded to 369. Both are
// minimums; fixWindowSize goes beyond them when the layout needs more.
constexpr int WindowWidth = 528; // 7920 x 5530 twips at 96 dpi
constexpr int WindowHeight = 369;

QFont arial(int points) { return QFont(QStringLiteral("Arial"), points); }

// A titled frame whose options stand closely in one column.
QGroupBox* optionFrame(const QString& title, const QString& name, QWidget* parent)
{
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(name);
    auto* column = new QVBoxLayout(frame);
    column->setSpacing(0);
    column->setContentsMargins(6, 2, 6, 4);
    return frame;
}

// Changes one role in a copy of the widget's palette, so its other colours stay as they were.
void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace

// Without a prompt the window makes and owns its own message boxes. `prompt_` refers either to
// that object or to the caller's, so a caller's prompt must outlive the window, and `ownPrompt_`
// must be declared before `prompt_` to exist when the reference is bound.
fmMain::fmMain(Session& session, UserPrompt* prompt, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      session_(session), ownPrompt_(prompt ? nullptr : std::make_unique<MessageBoxPrompt>(this)),
      prompt_(prompt ? *prompt : *ownPrompt_), monitor_(session, *this), commands_(session, prompt_)
{
    setObjectName(QStringLiteral("fmMain"));
    showTitle();
    connect(&session_, &Session::axisChanged, this, &fmMain::showTitle);
    setFont(arial(8));

    connect(&session_, &Session::pollDue, this, &fmMain::poll);
    connect(&session_, &Session::runningChanged, this, &fmMain::showRunning);
    // Live reads of a profile run arrive from the run's thread.
    connect(&session_, &Session::peakErrorsCleared, this, [this] {
        setStatusText(StatusLabel::PeakErrorCW, peakErrorCWText(0));
        setStatusText(StatusLabel::PeakErrorCCW, peakErrorCCWText(0));
    });
    // Naming `this` as the receiver makes Qt queue a signal from another thread to the window's
    // own thread, so labels are touched only there.
    connect(&session_, &Session::positionRead, this,
            [this](int32_t position) { setStatusText(StatusLabel::Position, positionText(position)); });
    connect(&session_, &Session::followingErrorRead, this,
            [this](int32_t error) { setStatusText(StatusLabel::FollowingError, followingErrorText(error)); });

    // Made before the menu bar, whose keystroke option is applied to this frame at once, and
    // before the unsaved marker, which is its child.
    frame2_ = new EepromRegistersFrame(
        session_, prompt_, [this] { ShowLoopInfo(); }, this);
    lockedWhileRunning_.push_back(frame2_);

    auto* left = new QVBoxLayout;
    left->addWidget(buildAxisFrame());
    left->addWidget(buildInterfaceFrame());
    left->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left);
    middle->addWidget(frame2_, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(buildMenuBar());
    // These two fetch menus from the window and so must come after buildMenuBar has created them.
    addParameterSetMenu(*this, session_);
    addFrequencyResponseMenu(*this, session_);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(buildStatusArea());
    layout->addLayout(middle, 1);
    layout->addWidget(buildButtons());

    // The first pass gives the fault label its real width, which fitFaultLabel needs to measure
    // the wrapping. The second takes in the height that results.
    fixWindowSize();
    fitFaultLabel();
    fixWindowSize();
    placeUnsavedMarker();

    // Comes last: once the session opens, its signals and polls may use any label or control made
    // above.
    load();
}

fmMain::~fmMain() = default;

void fmMain::fixWindowSize()
{
    // Layouts keep their widgets' size hints until told, and a hidden
    // widget (the status frame before a drive answers) tells no one: after
    // the fault line's height changed, a stale hint would squeeze the frames
    // below it once the status frame shows.
    for (QWidget* child : findChildren<QWidget*>()) child->updateGeometry();
    for (QLayout* nested : findChildren<QLayout*>()) nested->invalidate();
    // Read only after the hints above are dropped, otherwise it could still hold the old heights.
    const QSize hint = sizeHint();
    setFixedSize(std::max(WindowWidth, hint.width()), std::max(WindowHeight, hint.height()));
    // Applies the geometry now instead of at the next event, because fitFaultLabel and
    // placeUnsavedMarker read widths right afterwards.
    layout()->activate();
}

// The fault line wraps in its column: it gets the height of its tallest text
// at the width the window gives it, so no condition is ever cut off.
void fmMain::fitFaultLabel()
{
    QLabel* faults = statusLabels_[static_cast<size_t>(StatusLabel::Faults)];
    // The width is the real limit; a height of 100 lines is just room enough that the measured
    // text is not bounded by it.
    const QRect room(0, 0, faults->contentsRect().width(), 100 * faults->fontMetrics().lineSpacing());
    const int flags = static_cast<int>(faults->alignment()) | Qt::TextWordWrap;
    QStringList texts = everyFaultText();
    // The text now in the label is measured too, as it need not be one of the fault texts.
    texts << faults->text();
    int tallest = 0;
    for (const QString& text : texts)
        tallest = std::max(tallest, faults->fontMetrics().boundingRect(room, flags, text).height());
    // Adds back what the label's margins and frame take. A label 20 high with contents 16 high,
    // and a tallest text of 39, becomes 43.
    faults->setFixedHeight(tallest + faults->height() - faults->contentsRect().height());
    // Its height is fixed now: a height-for-width label would make the
    // layouts trade the frames' room below it for the wrap.
    QSizePolicy fixed = faults->sizePolicy();
    fixed.setHeightForWidth(false);
    faults->setSizePolicy(fixed);
}

// On the frame's caption line, at its right end, outside every layout: the
// frame and the window keep their size and arrangement. Seen while the drive
// holds changes not yet saved.
void fmMain::placeUnsavedMarker()
{
    unsavedMarker_ = new QLabel(frame2_);
    unsavedMarker_->setObjectName(QStringLiteral("lblUnsavedChanges"));
    setTextColour(unsavedMarker_, Qt::red);
    // Sets the first state by hand, since the signals connected below report only later changes.
    showUnsavedMarker();
    connect(&session_.unsaved(), &UnsavedChanges::changed, this, &fmMain::showUnsavedMarker);
    connect(&session_, &Session::axisChanged, this, &fmMain::showUnsavedMarker);
}

// Runs again on a change of axis as well as of the unsaved set, because the wording depends on
// which axis is selected.
void fmMain::showUnsavedMarker()
{
    const QString text = unsavedMarkerText(session_.unsaved(), session_.axis());
    unsavedMarker_->setText(text);
    // Must precede the move, which needs the new width to align the right edge. In a frame 300
    // wide, a marker 90 wide goes to x = 300 - 90 - 6 = 204.
    unsavedMarker_->adjustSize();
    unsavedMarker_->move(frame2_->width() - unsavedMarker_->width() - 6, 0);
    unsavedMarker_->setVisible(!text.isEmpty());
}

QMenuBar* fmMain::buildMenuBar()
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("MainMenuBar"));
    const char* titles[] = {"&File", "&Tools", "&Options", "&Help"};
    // The titles stand in the order of the Menu enumerators, which index `menus_`. A new menu
    // needs its title at the matching place.
    for (size_t i = 0; i < menus_.size(); ++i) menus_[i] = bar->addMenu(QString::fromLatin1(titles[i]));
    // Kept in a member so that showRunning can disable it together with the EXIT button.
    exitAction_ = menu(Menu::File)->addAction(QStringLiteral("E&xit"), this, [this] { exitProgram(); });
    QAction* eachKey = menu(Menu::Options)->addAction(QStringLiteral("Write each &keystroke"));
    eachKey->setObjectName(QStringLiteral("actionWriteEachKeystroke"));
    eachKey->setCheckable(true);
    // Set before the toggled signal is connected, so restoring the saved choice does not save it
    // again. The frame is therefore told directly on the next line.
    eachKey->setChecked(savedWriteEachKeystroke());
    frame2_->setWriteEachKeystroke(eachKey->isChecked());
    connect(eachKey, &QAction::toggled, this, [this](bool on) {
        frame2_->setWriteEachKeystroke(on);
        saveWriteEachKeystroke(on);
    });
    menu(Menu::Help)->addAction(QStringLiteral("&Documentation"), this, [this] {
        showDocumentation(this, prompt_, QCoreApplication::applicationDirPath());
    });
    menu(Menu::Help)->addAction(QStringLiteral("&About Zephan"), this, [this] {
        QMessageBox::about(this, QStringLiteral("About Zephan"),
                           QStringLiteral("Zephan " ZEPHAN_VERSION "\nTuning and test tool for servo drives on "
                                          "an SPI interface board.\nLicensed under the GNU GPL, version 3 or "
                                          "later."));
    });
    return bar;
}

// Usable only after buildMenuBar has filled the array.
QMenu* fmMain::menu(Menu which) const { return menus_[static_cast<size_t>(which)]; }

QWidget* fmMain::buildStatusArea()
{
    auto* area = new QWidget(this);
    auto* stack = new QGridLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);

    // Behind the frame, seen only while the frame is hidden.
    lblStatus_ = new QLabel(QStringLiteral("STATUS LABEL"), area);
    lblStatus_->setObjectName(QStringLiteral("lblStatus"));
    lblStatus_->setFont(arial(12));
    lblStatus_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextColour(lblStatus_, palette().color(QPalette::Highlight));
    lblStatus_->hide();

    frameStatus_ = new QGroupBox(QStringLiteral("StatusFrame"), area);
    frameStatus_->setObjectName(QStringLiteral("FrameStatus"));
    QSizePolicy keep = frameStatus_->sizePolicy();
    // The hidden frame keeps its space, so the window does not change its arrangement when a drive
    // appears or vanishes.
    keep.setRetainSizeWhenHidden(true);
    frameStatus_->setSizePolicy(keep);

    // Both widgets share one grid cell, which is why setStatusFrameShown must show one and hide
    // the other.
    stack->addWidget(lblStatus_, 0, 0);
    stack->addWidget(frameStatus_, 0, 0);

    // Creates a label and files it under its StatusLabel, the index setStatusText uses later. A
    // StatusLabel without a label made here would have no widget to write to.
    auto label = [this](StatusLabel which, const char* name, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), frameStatus_);
        l->setObjectName(QString::fromLatin1(name));
        statusLabels_[static_cast<size_t>(which)] = l;
        return l;
    };

    auto* columns = new QHBoxLayout(frameStatus_);
    columns->setContentsMargins(6, 0, 6, 2);
    columns->setSpacing(10);
    // Each call adds one column of equal stretch, so the calls' order is the order from left to
    // right.
    auto column = [columns] {
        auto* c = new QVBoxLayout;
        c->setSpacing(0);
        columns->addLayout(c, 1);
        return c;
    };

    QVBoxLayout* left = column();
    auto* encoder = new QLabel(QStringLiteral("Encoder:"), frameStatus_);
    encoder->setObjectName(QStringLiteral("Label22"));
    QLabel* dro = label(StatusLabel::Position, "lblDRO", "000000000000");
    dro->setFont(arial(16));
    setTextColour(dro, Qt::red);
    QLabel* faults = label(StatusLabel::Faults, "lblStatus0", "???");
    setTextColour(faults, Qt::red);
    faults->setWordWrap(true);
    faults->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    left->addWidget(encoder);
    left->addWidget(dro);
    left->addWidget(faults);
    left->addStretch(1);

    // The order of the pairs is the order of the rows. The object names follow their own
    // numbering, so a row's position says nothing about its name.
    const std::array<std::pair<StatusLabel, const char*>, 5> middle = {{{StatusLabel::FollowingError, "lblStatus1"},
                                                                        {StatusLabel::PeakErrorCW, "lblStatus2"},
                                                                        {StatusLabel::PeakErrorCCW, "lblStatus3"},
                                                                        {StatusLabel::EffectiveLoop, "lblStatus9"},
                                                                        {StatusLabel::SpiBuffer, "lblStatus10"}}};
    const std::array<std::pair<StatusLabel, const char*>, 5> right = {{{StatusLabel::Current, "lblStatus4"},
                                                                       {StatusLabel::PeakCurrent, "lblStatus5"},
                                                                       {StatusLabel::Voltage, "lblStatus6"},
                                                                       {StatusLabel::PeakVoltage, "lblStatus7"},
                                                                       {StatusLabel::CommsErrors, "lblStatus8"}}};
    for (const auto& labels : {middle, right}) {
        QVBoxLayout* c = column();
        for (const auto& [which, name] : labels) c->addWidget(label(which, name, "??"));
        c->addStretch(1);
    }
    return area;
}

// Fills `axisOptions_` with axis n at index n - 1, the mapping selectAxis and
// enableAxesFiveToSeven count on.
QGroupBox* fmMain::buildAxisFrame()
{
    QGroupBox* frame = optionFrame(QStringLiteral("Axis"), QStringLiteral("Frame1"), this);
    const char* captions[] = {"1(X)", "2(Y)", "3(Z)", "4(A)", "5(B)", "6(C)", "7(P)"};
    for (int32_t axis = 1; axis <= 7; ++axis) {
        auto* option = new QRadioButton(QString::fromLatin1(captions[axis - 1]), frame);
        option->setObjectName(QStringLiteral("OptionAxis%1").arg(axis));
        option->setChecked(axis == Session::StartAxis);
        // Axes 5 to 7 start disabled; choosing an interface model with more than four axes enables
        // them.
        option->setEnabled(axis <= 4);
        option->setToolTip(axisBeyondLinkText(axis));
        // Uses clicked, which only the person's action emits. A setChecked from selectAxis
        // therefore does not come back here as a new selection.
        connect(option, &QRadioButton::clicked, this, [this, axis] { selectAxis(axis); });
        frame->layout()->addWidget(option);
        axisOptions_[static_cast<size_t>(axis - 1)] = option;
    }
    lockedWhileRunning_.push_back(frame);
    return frame;
}

QGroupBox* fmMain::buildInterfaceFrame()
{
    QGroupBox* frame = optionFrame(QStringLiteral("Interface"), QStringLiteral("Frame3"), this);
    const struct {
        const char* name;
        const char* caption;
        const char* tooltip;
        InterfaceModel model;
    } models[] = {
        {"OptionPX4N", "PX4N", "Non Isolated, 4-axes, 5V only", InterfaceModel::PX4N},
        {"OptionPX4I", "PX4I", "Opto Isolated, 4-axes, 3.3V/5V ", InterfaceModel::PX4I},
        {"OptionPX7N", "PX7N", "Non Isolated, 7-axes, 5V only", InterfaceModel::PX7N},
    };
    for (const auto& m : models) {
        auto* option = new QRadioButton(QString::fromLatin1(m.caption), frame);
        option->setObjectName(QString::fromLatin1(m.name));
        option->setToolTip(QString::fromLatin1(m.tooltip));
        option->setChecked(m.model == session_.interfaceModel());
        // The lambda gets a copy of the model because the local table is gone by the time a button
        // is clicked.
        const InterfaceModel model = m.model;
        connect(option, &QRadioButton::clicked, this, [this, model] {
            session_.setInterfaceModel(model);
            // The session is set first, as maxAxis is read back from it for the model just chosen.
            enableAxesFiveToSeven(session_.maxAxis() > 4);
        });
        frame->layout()->addWidget(option);
    }
    lockedWhileRunning_.push_back(frame);
    return frame;
}

QWidget* fmMain::buildButtons()
{
    auto* area = new QWidget(this);
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    // Opening a tool window starts nothing; the others wait while a run holds the link.
    const struct {
        const char* name;
        const char* caption;
        std::function<void()> action;
        bool locks;
    } buttons[] = {
        {"btResetDrive", "Reset Drive", [this] { ResetDrive(); }, true},
        {"btResetEncoder", "Reset Encoder", [this] { commands_.resetEncoder(); }, true},
        {"btStepResp", "Run Step Resp.", [this] { openStepResponse(); }, false},
        {"btSaveEE", "Save EEPROM", [this] { commands_.saveEeprom(); }, true},
        {"btResetErrors", "Reset Errors", [this] { commands_.resetErrors(); }, true},
        {"btRestoreDefaults", "Restore Defaults", [this] { commands_.restoreDefaults(); }, true},
        {"btTestProfile", "Run Test Profile", [this] { openTestProfile(); }, false},
        {"btExit", "EXIT", [this] { exitProgram(); }, true},
    };
    int index = 0;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), area);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setFixedHeight(24);
        // Fills rows of four from left to right: index 5, Restore Defaults, lands in row 1, column
        // 1.
        grid->addWidget(button, index / 4, index % 4);
        ++index;
        // The connection stores its own copy of the action, so it outlives the local table.
        connect(button, &QPushButton::clicked, this, b.action);
        // A locked button joins the frames in the list that showRunning disables during a run.
        if (b.locks) lockedWhileRunning_.push_back(button);
    }
    for (int column = 0; column < 4; ++column) grid->setColumnStretch(column, 1); // all of one size
    return area;
}

void fmMain::load()
{
    session_.open();
    // Repeated after opening, because only now is it known whether the title must say that the
    // port is not open.
    showTitle();
    // Once, over the window as soon as it shows: the port stays unusable
    // (every axis reads as no drive) until the program starts again.
    const QString portError = QString::fromStdString(session_.portOpenError());
    if (!portError.isEmpty())
        QTimer::singleShot(0, this, [this, portError] { prompt_.notify(portError, QStringLiteral("Parallel port")); });
}

void fmMain::setAxisDescription(std::function<QString(int32_t)> describe)
{
    // The description may be an empty function, which showTitle treats as having none. The title
    // is rebuilt at once, since the constructor made it before this could be set.
    describeAxis_ = std::move(describe);
    showTitle();
}

void fmMain::setPortName(const QString& name)
{
    portName_ = name;
    showTitle();
}

// "Zephan (ver.051026) - bench, axis 4: motor only", "... - /dev/parport0
// (port not open)": which port, whether it opened, and the bench's plant.
void fmMain::showTitle()
{
    const QString description = describeAxis_ ? describeAxis_(session_.axis()) : QString();
    // A description without a port name means the bench. With neither, `where` stays empty and the
    // title is the program name alone, unless the port failed to open.
    QString where = portName_.isEmpty() && !description.isEmpty() ? QStringLiteral("bench") : portName_;
    if (!session_.portOpenError().empty())
        where =
            where.isEmpty() ? QLatin1String(PortNotOpenText) : QStringLiteral("%1 (%2)").arg(where, PortNotOpenText);
    if (!description.isEmpty()) where += QStringLiteral(", axis %1: %2").arg(session_.axis()).arg(description);
    const QString title = QStringLiteral("Zephan (ver.051026)");
    setWindowTitle(where.isEmpty() ? title : QStringLiteral("%1 - %2").arg(title, where));
}

void fmMain::poll()
{
    if (session_.leased()) return; // skipped, not refused: the next tick keeps the beat
    // The lease can still be refused after the test above, so its link is used only when it holds.
    // It stays in scope for the whole poll.
    const Lease lease = session_.acquire(QStringLiteral("poll"), LeaseKind::Poll);
    if (lease) monitor_.poll(lease.link());
}

void fmMain::ResetDrive() { commands_.resetDrive(); }
void fmMain::ShowLoopInfo() { monitor_.showLoopInfo(); }

// Disabling a frame disables the controls in it. Enabling it again leaves those disabled on their
// own, such as axes 5 to 7 on a four-axis interface, as they were.
void fmMain::showRunning(bool running)
{
    for (QWidget* control : lockedWhileRunning_) control->setEnabled(!running);
    exitAction_->setEnabled(!running);
}

// The radio button has already moved when this runs, so a refusal must put it back.
// session_.axis() is still the former axis then, and index axis - 1 is its button.
void fmMain::selectAxis(int32_t axis)
{
    // A late click while the controls are locked, or a No to discarding,
    // changes nothing: the selector goes back to the axis kept.
    if (session_.leased() || !commands_.selectAxis(axis))
        axisOptions_[static_cast<size_t>(session_.axis() - 1)]->setChecked(true);
}

// Index 4 is axis 5, so the loop covers axes 5 to 7 and leaves the first four alone.
void fmMain::enableAxesFiveToSeven(bool enabled)
{
    // A selected axis stays selected (and current) when its button is disabled.
    for (size_t i = 4; i < axisOptions_.size(); ++i) axisOptions_[i]->setEnabled(enabled);
}

template <typename Window>
static void bringUp(Window*& window, Session& session, fmMain& host)
{
    // Created on first use and shown again after that. The pointer is kept when the window closes,
    // so the window must not delete itself on closing. Passing it by reference stores the new
    // window in the caller's member.
    if (!window) window = new Window(session, &host);
    window->show();
    window->raise();
    window->activateWindow();
}

// A step or profile run's record takes its gains from the editors: they show
// the drive's values as last reloaded or written.
void fmMain::openStepResponse()
{
    bringUp(stepWindow_, session_, *this);
    // The editors are read when the source is called, not when the window opens, so a record gets
    // the values shown at that moment.
    stepWindow_->setTuningSource([this] { return frame2_->tuningShown(); });
}
void fmMain::openTestProfile()
{
    bringUp(profileWindow_, session_, *this);
    profileWindow_->setTuningSource([this] { return frame2_->tuningShown(); });
}

void fmMain::closeToolWindows()
{
    // Their own closing steps run (a profile run stops and asks for a reload).
    if (stepWindow_) stepWindow_->close();
    // Both pointers stay null until their window is first opened, hence the tests.
    if (profileWindow_) profileWindow_->close();
}

// Called after closeToolWindows, so a run's closing steps find the link still open.
void fmMain::closeLink() { session_.close(); }

void fmMain::exitProgram()
{
    // Asks before anything is closed, so a No leaves the tool windows, the link and the program as
    // they were.
    if (!mayDiscardUnsaved(session_, prompt_, session_.unsaved().axes())) return;
    closeToolWindows();
    closeLink();
    QCoreApplication::exit(0);
}

void fmMain::closeWithoutQuestion()
{
    // Read before the link closes, so the message names the axes as they stood while the drives
    // could still be reached.
    const std::vector<int32_t> axes = session_.unsaved().axes();
    // No question can be put here, so the loss is reported on stderr instead. One axis reads "the
    // drive on axis 1 keeps", two read "the drives on ... keep".
    if (session_.isOpen() && !axes.empty())
        std::fprintf(stderr,
                     "zephan: closed by a signal; the drive%s on %s keep%s changes not saved to EEPROM in RAM "
                     "until reset or switched off\n",
                     axes.size() > 1 ? "s" : "", qPrintable(axesText(axes)), axes.size() > 1 ? "" : "s");
    closeToolWindows();
    closeLink(); // the close event that follows asks nothing: the link is closed
    // Leads to closeEvent, which closes the tool windows and the link a second time; both steps
    // must therefore tolerate being repeated.
    close();
    QCoreApplication::exit(0);
}

void fmMain::closeEvent(QCloseEvent* event)
{
    if (!mayDiscardUnsaved(session_, prompt_, session_.unsaved().axes())) {
        // An ignored close event keeps the window open; nothing has been closed yet at this point.
        event->ignore();
        return;
    }
    closeToolWindows();
    closeLink();
    event->accept();
    // Ends the event loop explicitly, so the program does not stay running because some other
    // window is still open.
    QCoreApplication::exit(0);
}

// ---- PanelView ---------------------------------------------------------------

void fmMain::setStatusFrameShown(bool shown)
{
    // Exactly one of the two is shown, as they lie on top of each other.
    frameStatus_->setVisible(shown);
    lblStatus_->setVisible(!shown);
}

void fmMain::setStatusFrameCaption(const QString& caption) { frameStatus_->setTitle(caption); }
void fmMain::setStatusLine(const QString& text) { lblStatus_->setText(text); }

void fmMain::setStatusText(StatusLabel label, const QString& text)
{
    statusLabels_[static_cast<size_t>(label)]->setText(text);
}

// The editor calls pass on the link the caller already holds; taking a lease here would compete
// with the caller's own.
void fmMain::reloadEditors(SpiLink& link) { frame2_->reloadEditors(link); }
void fmMain::loadDriveControls(SpiLink& link) { frame2_->loadDriveControls(link); }
void fmMain::clearDriveControls() { frame2_->clearDriveControls(); }

} // namespace zephan
