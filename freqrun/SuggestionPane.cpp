/*
 * Shows the gains suggested from a sweep and lets the user write them to the drive or take them
 * back. A new sweep or changed limits lead to propose, which runs the search and passes on to
 * showProposal for the texts, the table and the plots. Writing goes through a GainApplication tied
 * to the gains of the sweep; apply and undo both end in report, which shows the outcome and
 * signals what the drive holds. The buttons follow from the proposal, the present and previous
 * applications, the session's running state and driveHoldsSweepGains_, so enableButtons has to run
 * after a change to them.
 */
#include "freqrun/SuggestionPane.h"

#include "freqresp/LimitPresets.h"
#include "freqrun/ForecastTable.h"
#include "freqrun/SuggestionBodePlot.h"
#include "freqrun/SuggestionStepPlot.h"
#include "freqrun/SweepTexts.h"
#include "session/Session.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace zephan {

namespace {

const QString FailureStyle = QStringLiteral("color: #b00000;");

// Used when no confirm_ callback is set. No is the default button, so pressing Enter at once
// writes nothing, and any answer but Yes counts as a refusal.
bool askWithMessageBox(QWidget* parent, const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// The phase margin is left out because it has its own spin box. The noise limit is kept as a
// fraction and shown in percent, so 0.02 reads 2 %. A percent sign followed by a space is no place
// marker for arg and stays in the text.
QString otherLimitsText(const freqresp::SuggestionLimits& l)
{
    return QStringLiteral("Gain margin at least %1 dB, peak |S| at most %2 dB, step overshoot at most %3 %, "
                          "one count of noise at most %4 % of the supply")
        .arg(l.minGainMarginDb, 0, 'f', 0)
        .arg(l.maxPeakSensitivityDb, 0, 'f', 1)
        .arg(l.maxOvershootPercent, 0, 'f', 0)
        .arg(100.0 * l.maxNoiseGain, 0, 'f', 0);
}

// The misfit is scaled by 100 for display: an rmsLogError of 0.034 reads 3.4 %.
QString plantFitText(const freqresp::PlantFit& fit)
{
    return QStringLiteral("Plant model: K %1 counts/V/s², pole %2 /s, delay %3 servo loops; it misses the measured "
                          "plant by %4 %")
        .arg(fit.model.gain, 0, 'g', 4)
        .arg(fit.model.pole, 0, 'f', 1)
        .arg(fit.model.delayLoops)
        .arg(100.0 * fit.rmsLogError, 0, 'f', 1);
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

SuggestionPane::SuggestionPane(Session& session, QWidget* parent) : QWidget(parent), session_(session)
{
    // What the suggestion is scrolls when the screen is too short for its
    // plots; what to do with it (the buttons and their outcome) stays in sight.
    auto* pane = new QVBoxLayout(this);
    pane->setContentsMargins(0, 0, 0, 0); // the window's layout spaces it
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollSuggestion"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    // Wide enough for the two columns of gains and the plots' axes.
    content->setMinimumWidth(440);

    auto* limits = new QGroupBox(QStringLiteral("Limits"), this);
    auto* limitsLayout = new QVBoxLayout(limits);
    auto* marginRow = new QHBoxLayout;
    comboPreset = new QComboBox(limits);
    comboPreset->setObjectName(QStringLiteral("comboPreset"));
    // An entry's index is cast to and from LimitPreset elsewhere in this class, so LimitPresets
    // has to list the presets in the order of their enum values, counted from 0.
    for (freqresp::LimitPreset p : freqresp::LimitPresets) {
        QString name = QString::fromLatin1(freqresp::presetName(p));
        name[0] = name[0].toUpper();
        comboPreset->addItem(name);
    }
    comboPreset->setCurrentIndex(int(freqresp::LimitPreset::Medium));
    marginRow->addWidget(comboPreset);
    marginRow->addWidget(new QLabel(QStringLiteral("Phase margin at least"), limits));
    spinPhaseMargin = new QDoubleSpinBox(limits);
    spinPhaseMargin->setObjectName(QStringLiteral("spinPhaseMargin"));
    spinPhaseMargin->setRange(LowestPhaseMarginDeg, HighestPhaseMarginDeg);
    spinPhaseMargin->setDecimals(0);
    spinPhaseMargin->setSuffix(QStringLiteral(" deg"));
    spinPhaseMargin->setValue(freqresp::SuggestionLimits{}.minPhaseMarginDeg);
    marginRow->addWidget(spinPhaseMargin);
    marginRow->addStretch();
    limitsLayout->addLayout(marginRow);
    lblOtherLimits = new QLabel(otherLimitsText({}), limits);
    lblOtherLimits->setWordWrap(true);
    limitsLayout->addWidget(lblOtherLimits);
    layout->addWidget(limits);

    lblPlantFit = new QLabel(this);
    lblPlantFit->setObjectName(QStringLiteral("lblPlantFit"));
    lblPlantFit->setWordWrap(true);
    layout->addWidget(lblPlantFit);
    lblUntrusted = new QLabel(this);
    lblUntrusted->setObjectName(QStringLiteral("lblUntrusted"));
    lblUntrusted->setWordWrap(true);
    lblUntrusted->setStyleSheet(FailureStyle);
    lblUntrusted->hide();
    layout->addWidget(lblUntrusted);

    tableGains = new QTableWidget(0, 2, this);
    tableGains->setObjectName(QStringLiteral("tableGains"));
    tableGains->setHorizontalHeaderLabels({QStringLiteral("Gains of the sweep"), QStringLiteral("Suggested")});
    tableGains->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tableGains->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tableGains->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableGains->setSelectionMode(QAbstractItemView::NoSelection);
    // Every row in sight: the figures are read side by side, not scrolled.
    tableGains->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    tableGains->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tableGains->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum); // the pane scrolls instead
    layout->addWidget(tableGains);

    chkWithIntegral = new QCheckBox(QStringLiteral("With integral"), this);
    chkWithIntegral->setObjectName(QStringLiteral("chkWithIntegral"));
    // Stays hidden until showProposal finds a forecast with integral.
    chkWithIntegral->hide();
    layout->addWidget(chkWithIntegral);

    plotBode = new SuggestionBodePlot(this);
    plotBode->setObjectName(QStringLiteral("plotBode"));
    plotBode->setMinimumHeight(400);
    layout->addWidget(plotBode, 2);
    plotStep = new SuggestionStepPlot(this);
    plotStep->setObjectName(QStringLiteral("plotStep"));
    plotStep->setMinimumHeight(160);
    layout->addWidget(plotStep, 1);
    scroll->setWidget(content);
    // The horizontal scroll bar is switched off, so the area itself must be wide enough for the
    // content and the vertical bar together, or the right edge would be cut off.
    scroll->setMinimumWidth(content->minimumWidth() + scroll->verticalScrollBar()->sizeHint().width());
    pane->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    btApply = button(QStringLiteral("btApply"), QStringLiteral("Apply"), this);
    btUndo = button(QStringLiteral("btUndo"), QStringLiteral("Undo"), this);
    btRunStep = button(QStringLiteral("btRunStep"), QStringLiteral("Run a step"), this);
    btMeasureAgain = button(QStringLiteral("btMeasureAgain"), QStringLiteral("Measure again"), this);
    for (QPushButton* b : {btApply, btUndo, btRunStep, btMeasureAgain}) buttons->addWidget(b);
    buttons->addStretch();
    pane->addLayout(buttons);
    // These two verify gains that were written, so they first appear after an apply that left its
    // gains on the drive.
    btRunStep->hide();
    btMeasureAgain->hide();
    lblResult = new QLabel(this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setWordWrap(true);
    lblResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pane->addWidget(lblResult);

    // The signal activated comes only from the user's own choice. Moving the box to Custom in
    // code, as the handler below does, therefore does not call choosePreset.
    connect(comboPreset, &QComboBox::activated, this, &SuggestionPane::choosePreset);
    connect(spinPhaseMargin, &QDoubleSpinBox::editingFinished, this, [this] {
        // editingFinished also comes when the box merely loses the focus; without this check each
        // such visit would run the search again.
        if (limits_.minPhaseMarginDeg == spinPhaseMargin->value()) return;
        limits_.minPhaseMarginDeg = spinPhaseMargin->value();
        // A margin that no longer fits the chosen preset turns the choice to Custom. If Custom is
        // chosen already, setting it again changes nothing.
        if (limits_ != freqresp::presetLimits(freqresp::LimitPreset(comboPreset->currentIndex())))
            comboPreset->setCurrentIndex(int(freqresp::LimitPreset::Custom));
        // Before the first sweep there is nothing to search on; the new limit is kept and used
        // when a response arrives.
        if (response_) propose();
    });
    // Both variants are already in the proposal, so the box only switches the display. chosenGains
    // reads the same box, so Apply writes the variant on show.
    connect(chkWithIntegral, &QCheckBox::toggled, this, [this] { showForecasts(); });
    connect(btApply, &QPushButton::clicked, this, &SuggestionPane::apply);
    connect(btUndo, &QPushButton::clicked, this, &SuggestionPane::undo);
    connect(btRunStep, &QPushButton::clicked, this, &SuggestionPane::stepRunAsked);
    connect(btMeasureAgain, &QPushButton::clicked, this, &SuggestionPane::newSweepAsked);
    connect(&session_, &Session::runningChanged, this, &SuggestionPane::enableButtons);
    enableButtons();
}

SuggestionPane::~SuggestionPane() = default;

void SuggestionPane::showResponse(const FrequencyResponse& response)
{
    response_ = response;
    // An apply not yet undone stays undoable across a new sweep ("Measure
    // again", then "Undo"): its own check refuses a drive changed since.
    if (application_ && application_->undoable()) previous_ = std::move(application_);
    // propose makes an application only when there is none, so the old one has to go for Undo to
    // restore the gains of this sweep. An older previous_ survives when there was no undoable
    // application to replace it.
    application_.reset();
    // The sweep just shown is taken to have run at the gains the drive holds now.
    driveHoldsSweepGains_ = true;
    propose();
}

// Custom keeps the limits as they stand, for the phase margin to change.
void SuggestionPane::choosePreset(int index)
{
    const auto preset = freqresp::LimitPreset(index);
    if (preset == freqresp::LimitPreset::Custom) return;
    limits_ = freqresp::presetLimits(preset);
    // setValue does not emit editingFinished, so the margin's handler stays out of it and the
    // search runs once at most.
    spinPhaseMargin->setValue(limits_.minPhaseMarginDeg);
    lblOtherLimits->setText(otherLimitsText(limits_));
    // Choosing the same preset again does not repeat a search that gave a proposal for these
    // limits. After a failed search there is no proposal, so choosing it again retries.
    if (response_ && !(proposal_ && proposal_->limits == limits_)) propose();
}

// Needs response_ to be set. The old proposal goes first, so a search that throws leaves no stale
// suggestion to apply.
void SuggestionPane::propose()
{
    proposal_.reset();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        proposal_ = proposeGains(*response_, limits_);
    } catch (const std::invalid_argument& e) {
        // This message stays in place, because the later ones are shown only when there is a
        // proposal.
        showMessage(QStringLiteral("No suggestion: ") + QString::fromStdString(e.what()), true);
    }
    QApplication::restoreOverrideCursor();
    // An application from an earlier search on the same sweep is kept, so changing the limits
    // after an apply does not lose the undo.
    if (proposal_ && !application_)
        application_ = std::make_unique<GainApplication>(session_, proposal_->axis, proposal_->measuredGains);
    if (proposal_ && !proposal_->best)
        showMessage(QStringLiteral("No suggestion: %1. The drive keeps %2; nothing was written.")
                        .arg(QString::fromStdString(proposal_->refusal), gainsText(proposal_->measuredGains)),
                    true);
    else if (proposal_)
        showMessage(QString(), false);
    showProposal();
}

void SuggestionPane::showProposal()
{
    const bool integral = proposal_ && proposal_->suggestedWithIntegral;
    chkWithIntegral->setVisible(integral);
    // Clearing a checked box runs showForecasts through its signal; the call further down then
    // draws the same state again.
    if (!integral) chkWithIntegral->setChecked(false);
    lblPlantFit->setText(proposal_ ? plantFitText(proposal_->fit) : QString());
    // Apply's refusal first, then what else casts doubt on the suggestion.
    QStringList doubts;
    if (proposal_ && !proposal_->untrusted.empty())
        doubts << QStringLiteral("Apply is refused: ") + QString::fromStdString(proposal_->untrusted);
    // The reason Apply is refused may also be among the warnings; comparing the texts keeps it
    // from appearing twice.
    if (proposal_)
        for (const ProposalWarning& w : proposal_->warnings)
            if (w.text != proposal_->untrusted) doubts << QStringLiteral("Warning: ") + QString::fromStdString(w.text);
    lblUntrusted->setText(doubts.join(QLatin1Char('\n')));
    lblUntrusted->setVisible(!doubts.isEmpty());
    showForecasts();
    enableButtons();
}

// Null without a suggestion. Otherwise it points into proposal_, so it must not be kept across
// propose, which resets that.
const GainForecast* SuggestionPane::chosenForecast() const
{
    if (!proposal_ || !proposal_->suggested) return nullptr;
    if (chkWithIntegral->isChecked() && proposal_->suggestedWithIntegral) return &*proposal_->suggestedWithIntegral;
    return &*proposal_->suggested;
}

std::optional<freqresp::DriveGains> SuggestionPane::chosenGains() const
{
    const GainForecast* f = chosenForecast();
    return f ? std::optional(f->gains) : std::nullopt;
}

void SuggestionPane::showForecasts()
{
    // Deletes the items of the last proposal; the table owns the new ones set below.
    tableGains->setRowCount(0);
    if (!proposal_) {
        plotBode->clearGraphs();
        plotStep->clearGraphs();
        plotBode->replot();
        plotStep->replot();
        return;
    }
    const GainForecast* suggested = chosenForecast();
    const std::vector<ForecastRow> rows = forecastRows(proposal_->measured, suggested);
    tableGains->setRowCount(int(rows.size()));
    QStringList labels;
    for (size_t i = 0; i < rows.size(); ++i) {
        labels << rows[i].label;
        tableGains->setItem(int(i), 0, new QTableWidgetItem(rows[i].measured));
        tableGains->setItem(int(i), 1, new QTableWidgetItem(rows[i].suggested));
    }
    tableGains->setVerticalHeaderLabels(labels);
    // Every row in sight: the table is short, and a scroll bar would hide
    // the figures that matter most.
    tableGains->resizeRowsToContents();
    // A header of 25 pixels, a frame of 1 and ten rows of 30 give 25 + 2 + 300 = 327. The rows
    // must have been resized before their heights are summed.
    int height = tableGains->horizontalHeader()->height() + 2 * tableGains->frameWidth();
    for (int row = 0; row < tableGains->rowCount(); ++row) height += tableGains->rowHeight(row);
    tableGains->setFixedHeight(height);
    plotBode->showForecasts(proposal_->measured, suggested);
    plotStep->showForecasts(proposal_->measured, suggested);
}

// The present application comes first, since its write is the later one; the one kept from an
// earlier sweep is offered only when the present one has nothing to undo.
GainApplication* SuggestionPane::undoable() const
{
    if (application_ && application_->undoable()) return application_.get();
    if (previous_ && previous_->undoable()) return previous_.get();
    return nullptr;
}

void SuggestionPane::apply()
{
    const std::optional<freqresp::DriveGains> gains = chosenGains();
    if (!gains || !application_) return showMessage(QStringLiteral("No gains to apply."), true);
    // proposal_ is set here, because chosenGains gave a value.
    if (!proposal_->untrusted.empty())
        return showMessage(QStringLiteral("Not applied: ") + QString::fromStdString(proposal_->untrusted) +
                               QStringLiteral("; nothing was written."),
                           true);
    const QString question = QStringLiteral("Write %1 to axis %2?\nIt holds %3 now; Undo puts them back.")
                                 .arg(gainsText(*gains))
                                 .arg(proposal_->axis)
                                 .arg(gainsText(proposal_->measuredGains));
    const bool yes = confirm_ ? confirm_(question, QStringLiteral("Apply gains"))
                              : askWithMessageBox(this, question, QStringLiteral("Apply gains"));
    if (!yes) return showMessage(QStringLiteral("Not applied: nothing was written."), false);
    // The gains were copied before the question was asked, so what is written is what the user
    // agreed to.
    const GainWriteOutcome out = application_->apply(*gains);
    // An apply that left its gains is the one to undo now; one whose writes
    // were put back left the drive as the earlier apply had.
    const bool left = application_->undoable();
    if (left) previous_.reset();
    // The text is built on failure too, when held may be empty, hence the check; report shows it
    // only if the write succeeded.
    report(out, proposal_->axis,
           QStringLiteral("Axis %1 now holds %2 (read back). Verify with a step run and a new sweep; Undo puts "
                          "%3 back.")
               .arg(proposal_->axis)
               .arg(out.held ? gainsText(*out.held) : QString(), gainsText(proposal_->measuredGains)));
    if (left) {
        btRunStep->show();
        btMeasureAgain->show();
    }
}

void SuggestionPane::undo()
{
    GainApplication* target = undoable();
    if (!target) return showMessage(QStringLiteral("Nothing to undo."), true);
    const GainWriteOutcome out = target->undo();
    // Undoing an apply from before the latest sweep leaves gains that sweep did not use. With a
    // sweep at Kp 100, an apply of 150 and a new sweep at 150, Undo brings back 100, which differs
    // from the measured 150, so Apply stays off until the next sweep. When held is empty, the flag
    // keeps its value.
    if (out.held) driveHoldsSweepGains_ = proposal_ && *out.held == proposal_->measuredGains;
    report(out, target->axis(),
           QStringLiteral("Axis %1 holds %2 again (read back).%3")
               .arg(target->axis())
               .arg(out.held ? gainsText(*out.held) : QString())
               .arg(driveHoldsSweepGains_ ? QString()
                                          : QStringLiteral(" Measure again before applying a suggestion: the "
                                                           "sweep shown was made at other gains.")));
}

void SuggestionPane::report(const GainWriteOutcome& out, int32_t axis, const QString& done)
{
    if (out.written)
        showMessage(done, false);
    else
        showMessage(QStringLiteral("Failed: %1.").arg(out.failure), true);
    // Depends on held and not on written: a failed write whose resulting gains are known is
    // signalled as well, so listeners can follow what the drive holds.
    if (out.held) emit gainsWritten(axis);
    enableButtons();
}

QString SuggestionPane::message() const { return lblResult->text(); }

void SuggestionPane::showMessage(const QString& text, bool failed)
{
    lblResult->setText(text);
    lblResult->setStyleSheet(failed ? FailureStyle : QString());
}

// The order of the conditions for Apply matters: chosenGains has a value only when there is a
// proposal, so proposal_ may be dereferenced after it.
void SuggestionPane::enableButtons()
{
    const bool idle = !session_.running();
    // Once applied, the drive no longer holds the gains of the sweep: Undo
    // or a new sweep comes first.
    btApply->setEnabled(idle && chosenGains() && proposal_->untrusted.empty() && application_ &&
                        !application_->undoable() && driveHoldsSweepGains_);
    btUndo->setEnabled(idle && undoable());
    btRunStep->setEnabled(idle);
    btMeasureAgain->setEnabled(idle);
}

} // namespace zephan
