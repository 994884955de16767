/*
 * Shows recorded profile runs as a plot, a table of runs and a table of the picked run's phases,
 * and saves, opens and exports them. The runs live in runs_, oldest first, while picked_ holds
 * only a number, which picked() resolves at each use. Whatever changes the runs, the pick or the
 * baseline then calls refresh(), which rebuilds the plot and both tables but keeps the time range;
 * showSpan() follows where another stretch of time is wanted. Outcomes of file work and notes on
 * dropped runs go through report() into one label.
 */
#include "profiles/ProfileRunPane.h"

#include "profiles/ProfileAchieved.h"
#include "profiles/ProfileRunFiles.h"
#include "profiles/ProfileWarnings.h"
#include "workbench/LegendBelow.h"
#include "workbench/MapText.h"
#include "workbench/RunStyle.h"
#include "workbench/RunWarningsShown.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <cmath>

namespace zephan {

namespace {

QString seconds(double ms) { return QString::number(ms / 1000.0, 'f', 1) + " s"; }
QString text(const std::string& s) { return QString::fromStdString(s); }

// A phase shorter than this share of the longest run gets no name in the plot: with a longest run
// of 5000 ms, one under 400 ms.
constexpr double MinLabelledShare = 0.08; // of the time axis
const QString RunsFilter = "Profile runs (*.csv)";

// Used in turn, so that neighbouring phases can be told apart.
const QColor PhaseShades[] = {QColor(255, 224, 160, 90), QColor(160, 220, 255, 90)};

// A read-only table that starts without rows and selects one whole row at a time. Its column count
// is fixed here by the titles, so the code that fills it must supply as many cells.
QTableWidget* makeTable(QWidget* parent, const char* name, const QStringList& titles)
{
    auto* table = new QTableWidget(0, int(titles.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(titles);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    return table;
}

// A template because the run and phase columns are lists of different types; all it needs of an
// entry is its title.
template <typename Columns>
QStringList titlesOf(const Columns& columns)
{
    QStringList titles;
    for (const auto& c : columns) titles << mapText(c.title);
    return titles;
}

} // namespace

// Builds the widgets first and connects the tables last. The closing refresh() touches the plot,
// the tables and the buttons, so it has to come after buildButtons() has set the button members.
ProfileRunPane::ProfileRunPane(QWidget* parent) : QWidget(parent)
{
    setObjectName("ProfileRunPane");
    CheckBoxRecordError = new QCheckBox("Record following error", this);
    CheckBoxRecordError->setObjectName("CheckBoxRecordError");
    CheckBoxRecordError->setChecked(true);
    lblRunActive = new QLabel(this);
    lblRunActive->setObjectName("lblRunActive");
    lblRunScheduling = new QLabel(this);
    lblRunScheduling->setObjectName("lblRunScheduling");
    lblRunScheduling->setWordWrap(true);
    lblSinePlan = new QLabel(this);
    lblSinePlan->setObjectName("lblSinePlan");
    lblSinePlan->setToolTip("The plan of \"Sinusoidal motion\" with the fields as they are; the figures frame "
                            "describes the rectangle and the trapezoid");
    lblNotRecorded = new QLabel(this);
    lblNotRecorded->setObjectName("lblNotRecorded");
    lblNotRecorded->setStyleSheet("color: #8a4b00; font-weight: bold");
    lblNotRecorded->setWordWrap(true);
    lblNotRecorded->hide();

    plotRun = new QCustomPlot(this);
    plotRun->setObjectName("plotRun");
    plotRun->setFixedSize(640, 420);
    plotRun->xAxis->setLabel("time (ms)");
    plotRun->yAxis->setLabel("following error (steps), solid");
    plotRun->yAxis2->setLabel("commanded velocity (steps/s), pale");
    plotRun->yAxis2->setVisible(true);
    plotRun->legend->setVisible(true);
    plotRun->legend->setFont(QFont(font().family(), 8));
    placeLegendBelow(*plotRun, 1);
    // Time alone drags and zooms: the value axes follow with "Fit" or a phase.
    plotRun->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plotRun->axisRect()->setRangeDrag(Qt::Horizontal);
    plotRun->axisRect()->setRangeZoom(Qt::Horizontal);

    tableRuns = makeTable(this, "tableRuns", titlesOf(profileRunColumns()));
    tableRuns->setFixedSize(640, 130);
    tableRuns->setToolTip("Pick a run for its phases below; \"Baseline\" compares every run's phases with it");
    // The added "warnings" title has no entry in phaseColumns(); tabulatePhases() appends the
    // matching cell itself, and the two must stay together.
    tablePhases = makeTable(this, "tablePhases", titlesOf(phaseColumns()) << "warnings");
    tablePhases->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tablePhases->setFixedSize(640, 150);
    tablePhases->setToolTip("Click a phase to show it in the plot; against a baseline, the change of the magnitude");
    lblRunDid = new QLabel(this);
    lblRunDid->setObjectName("lblRunDid");
    lblRunDid->setWordWrap(true);
    lblRecordSummary = new QLabel(this);
    lblRecordSummary->setObjectName("lblRecordSummary");
    lblRecordSummary->setWordWrap(true);
    lblRunWarnings = new QLabel(this);
    lblRunWarnings->setObjectName("lblRunWarnings");
    lblRunWarnings->setWordWrap(true);
    lblRunWarnings->setStyleSheet("color: #b00000");
    lblExportError = new QLabel(this);
    lblExportError->setObjectName("lblExportError");
    lblExportError->setStyleSheet("color: red");
    lblExportError->setWordWrap(true);

    auto* top = new QHBoxLayout;
    top->addWidget(CheckBoxRecordError);
    top->addStretch();
    top->addWidget(lblRunActive);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(top);
    column->addWidget(lblRunScheduling);
    column->addWidget(lblSinePlan);
    column->addWidget(buildButtons());
    column->addWidget(lblNotRecorded);
    column->addWidget(plotRun);
    column->addWidget(tableRuns);
    column->addWidget(lblRunDid);
    column->addWidget(tablePhases);
    column->addWidget(lblRecordSummary);
    column->addWidget(lblRunWarnings);
    column->addWidget(lblExportError);

    connect(tableRuns, &QTableWidget::cellClicked, this, [this](int row, int) {
        const auto& shown = runs_.runs();
        // The table lists the newest run first while runs_ keeps the oldest first. With three
        // runs, row 0 is index 3 - 1 - 0 = 2.
        if (row >= 0 && row < int(shown.size())) pickRun(shown[shown.size() - 1 - size_t(row)].number);
    });
    connect(tablePhases, &QTableWidget::cellClicked, this, [this](int row, int) { showPhase(row); });
    showIdle();
    refresh();
}

// Buttons that make sense only with a run to work on are kept in members so that refresh() can
// disable them. "Open Runs..." is not kept, as it is available at any time.
QWidget* ProfileRunPane::buildButtons()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const auto button = [&](const QString& caption, const char* name, const QString& tip, auto slot) {
        auto* b = new QPushButton(caption, bar);
        b->setObjectName(name);
        b->setToolTip(tip);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
        return b;
    };
    button("Open Runs...", "btOpenProfileRuns", "Add the runs of a file", [this] {
        // A cancelled dialog gives an empty path, and then nothing is done or reported. The same
        // holds for the save and export dialogs below.
        const QString path = QFileDialog::getOpenFileName(this, "Open runs", {}, RunsFilter);
        if (!path.isEmpty()) openRunSet(path);
    });
    btSaveRuns = button("Save Runs...", "btSaveProfileRuns", "Write every run shown into one file", [this] {
        const QString path = QFileDialog::getSaveFileName(this, "Save all runs", "profile-runs.csv", RunsFilter);
        if (!path.isEmpty()) saveRunSet(path);
    });
    btExportCsv = button("Export CSV...", "btExportCsv", "Write the picked run into a file of its own", [this] {
        const QString path = QFileDialog::getSaveFileName(this, "Export CSV", "profile-run.csv", "CSV (*.csv)");
        if (!path.isEmpty()) exportCsv(path);
    });
    btExportPng = button("Export PNG...", "btExportPng", "Write the plot as shown", [this] {
        const QString path = QFileDialog::getSaveFileName(this, "Export PNG", "profile-run.png", "PNG (*.png)");
        if (!path.isEmpty()) exportPng(path);
    });
    btFitRun = button("Fit", "btFitRun", "Show every run whole", [this] {
        tablePhases->clearSelection(); // no phase is shown on its own any more
        showSpan(0, longestRunMs());
    });
    btBaselineRun = button("Baseline", "btBaselineRun",
                           "Compare every run's phases with the picked run; again to compare with none", [this] {
                               const ShownProfileRun* run = picked();
                               // Acts as a toggle: pressing it with the baseline itself picked, or
                               // with no run at all, clears the baseline.
                               setBaseline(run && runs_.baseline() != run ? std::optional(run->number) : std::nullopt);
                           });
    btRemoveRun = button("Remove", "btRemoveRun", "Remove the picked run", [this] {
        if (const ShownProfileRun* run = picked()) {
            // `run` points into runs_, so it is not used after the removal. With picked_ reset,
            // picked() falls back to the newest run left, and the span is fitted anew because the
            // longest run may be gone.
            runs_.remove(run->number);
            picked_.reset();
            refresh();
            showSpan(0, longestRunMs());
        }
    });
    row->addStretch();
    return bar;
}

bool ProfileRunPane::recordingWanted() const { return CheckBoxRecordError->isChecked(); }

// A run without an end of its own has an infinite time remaining, which is shown as "until STOP"
// instead of a number.
void ProfileRunPane::showRunActive(double elapsedMs, double remainingMs)
{
    lblRunActive->setText("Run active: " + seconds(elapsedMs) + " elapsed, " +
                          (std::isfinite(remainingMs) ? seconds(remainingMs) + " to go" : QString("until STOP")));
}

void ProfileRunPane::showSettling(double remainingMs)
{
    lblRunActive->setText("Run done: recording the settling, " + seconds(remainingMs) + " to go");
}

void ProfileRunPane::showIdle() { lblRunActive->setText("No run active"); }

void ProfileRunPane::showScheduling(const QString& line) { lblRunScheduling->setText(line); }

void ProfileRunPane::showSinePlan(const QString& plan) { lblSinePlan->setText(plan); }

// Adds a finished recording and makes it the picked run. Since refresh() keeps the old time range,
// showSpan() has to follow it to bring the new run whole into view. The report comes last and
// replaces any earlier message, with an empty text when no run had to go.
void ProfileRunPane::addRun(ProfileRecord record)
{
    const std::vector<int> dropped = runs_.add(std::move(record));
    picked_ = runs_.runs().back().number;
    lblNotRecorded->hide();
    lblExportError->clear();
    refresh();
    showSpan(0, longestRunMs());
    report(dropped.empty() ? QString() : madeRoom(dropped), false);
}

// The notice stays up until addRun() hides it, so it stands beside the older runs until a new
// recording arrives.
void ProfileRunPane::showNotRecorded(const QString& what)
{
    // Both texts go into one arg() call, which replaces the two places in a single pass. Chained
    // calls would also replace a "%2" that happened to be in `what`.
    lblNotRecorded->setText(QString("The last run (%1) was not recorded: \"Record following error\" is off. %2")
                                .arg(what, runs_.runs().empty() ? QString("Nothing is shown.")
                                                                : QString("The plot shows the runs before it.")));
    lblNotRecorded->show();
}

// Words the numbers that runs_.add() gave back, for example "Run #2, #3 made room". The baseline
// is named because it stays when older runs are dropped.
QString ProfileRunPane::madeRoom(const std::vector<int>& dropped) const
{
    QStringList numbers;
    for (int n : dropped) numbers << QString("#%1").arg(n);
    QString note = QString("Run %1 made room (at most %2 are shown)").arg(numbers.join(", ")).arg(MaxShownRuns);
    if (const ShownProfileRun* baseline = runs_.baseline())
        note += QString("; the baseline #%1 stays").arg(baseline->number);
    return note;
}

void ProfileRunPane::setBaseline(std::optional<int> number)
{
    runs_.setBaseline(number);
    refresh();
}

// The number is not checked here; one that matches no run makes picked() fall back to the newest.
void ProfileRunPane::pickRun(int number)
{
    picked_ = number;
    refresh();
}

// The run whose phases are shown: the one picked, else the newest, else null when there are no
// runs. The pointer leads into runs_, so fetch it again after runs have been added or removed.
const ShownProfileRun* ProfileRunPane::picked() const
{
    const ShownProfileRun* run = picked_ ? runs_.find(*picked_) : nullptr;
    return run ? run : runs_.runs().empty() ? nullptr : &runs_.runs().back();
}

// Gives 0 without runs, which showSpan() widens to 1 ms.
double ProfileRunPane::longestRunMs() const
{
    double longest = 0;
    for (const ShownProfileRun& run : runs_.runs()) longest = std::max(longest, run.record.endMs);
    return longest;
}

// Rebuilds everything that depends on the runs, the pick or the baseline. Call it after each such
// change, or the tables and the plot go on showing the earlier state.
void ProfileRunPane::refresh()
{
    const bool any = !runs_.runs().empty();
    for (QPushButton* b : {btFitRun, btExportCsv, btExportPng, btSaveRuns, btBaselineRun, btRemoveRun})
        b->setEnabled(any);
    // Held across the redraw so that picking another run or setting a baseline does not lose the
    // stretch the user has zoomed to.
    const QCPRange time = plotRun->xAxis->range();
    plot();
    plotRun->xAxis->setRange(time);
    plotRun->replot();
    tabulateRuns();
    tabulatePhases();
}

// Draws every run anew, two graphs each, then the phases of the picked run alone. It sets no axis
// ranges and does not replot; refresh() does the latter.
void ProfileRunPane::plot()
{
    plotRun->clearGraphs();
    plotRun->clearItems();
    for (const ShownProfileRun& run : runs_.runs()) { // oldest first, so the newest is drawn on top
        const ProfileRecord& record = run.record;
        QVector<double> keys, values;
        const std::vector<double> starts = record.moveStartTimes();
        // Turns the steps of one move into steps per second: with a loop time of 0.5 ms the factor
        // is 2000, so a move of 20 steps shows as 40000. A loop time of 0, which a file may hold,
        // gives a flat line at zero instead of a division by zero.
        const double perSecond = record.effectiveLoopMs > 0 ? 1000.0 / record.effectiveLoopMs : 0.0;
        for (size_t i = 0; i < starts.size(); ++i) {
            keys << starts[i];
            values << record.moves[i].value * perSecond;
        }
        // Each step holds its value until the next key, so without this closing point the last
        // move would have no width and the line would not return to zero.
        if (!starts.empty()) { // back to rest after the last move
            keys << record.movesEndMs();
            values << 0.0;
        }
        QCPGraph* velocity = plotRun->addGraph(plotRun->xAxis, plotRun->yAxis2);
        QPen pale = runPen(run.colourSlot);
        QColor colour = pale.color();
        colour.setAlpha(110);
        pale.setColor(colour);
        velocity->setPen(pale);
        velocity->setLineStyle(QCPGraph::lsStepLeft);
        // The last argument promises that the keys are already in ascending order, which spares
        // the plot a sort. Anything added to keys must keep that order.
        velocity->setData(keys, values, true);
        // Each run gets one legend entry, that of its error graph; the paler velocity line shares
        // its colour.
        velocity->removeFromLegend();
        // Where the reads came late the line breaks and the gap is shaded.
        const std::vector<SampleGap> gaps = profileSampleGaps(record);
        const std::vector<TimedValue>& errors = record.errors;
        const GraphPoints points = brokenAtGaps(
            errors.size(), [&](size_t i) { return errors[i].ms; }, [&](size_t i) { return errors[i].value; }, gaps);
        QCPGraph* error = plotRun->addGraph(plotRun->xAxis, plotRun->yAxis);
        error->setName(text(profileLegendName(run)));
        error->setPen(runPen(run.colourSlot));
        error->setData(points.keys, points.values, true);
        shadeGaps(*plotRun, gaps);
    }

    const ShownProfileRun* run = picked();
    if (!run) return;
    const double span = longestRunMs();
    int shade = 0;
    for (const PhaseStatistics& s : run->phases) {
        const ProfilePhase& phase = s.phase;
        // The shade advances for phases too narrow to be named as well, so the colours keep
        // alternating.
        shadeSpan(*plotRun, phase.startMs, phase.endMs, PhaseShades[shade++ % 2]);
        if (phase.endMs - phase.startMs < MinLabelledShare * span)
            continue; // too narrow for its name, which the table gives
        auto* name = new QCPItemText(plotRun);
        // Only the height is a share of the axis rectangle; the time stays in plot coordinates.
        // The name thus moves with its phase when dragged sideways but stays near the top edge
        // whatever the value range.
        name->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        name->position->setCoords((phase.startMs + phase.endMs) / 2, 0.02);
        name->setPositionAlignment(Qt::AlignTop | Qt::AlignHCenter);
        name->setText(text(phase.name));
    }
}

// Sets the time shown and scales both value axes to what lies within it. The span is at least 1 ms
// wide, so an empty or reversed one still gives the axis a usable range.
void ProfileRunPane::showSpan(double fromMs, double toMs)
{
    plotRun->xAxis->setRange(fromMs, std::max(fromMs + 1.0, toMs));
    for (QCPAxis* axis : {plotRun->yAxis, plotRun->yAxis2}) {
        // The reach of every graph on this axis within the time shown.
        double reach = 1.0;
        for (int g = 0; g < plotRun->graphCount(); ++g) {
            QCPGraph* graph = plotRun->graph(g);
            if (graph->valueAxis() != axis) continue;
            bool found = false;
            const QCPRange range = graph->getValueRange(found, QCP::sdBoth, plotRun->xAxis->range());
            if (found) reach = std::max({reach, std::fabs(range.lower), std::fabs(range.upper)});
        }
        // Zero on both axes at the same height, so velocity and error read against one line.
        axis->setRange(-reach * 1.1, reach * 1.1);
    }
    plotRun->replot();
}

void ProfileRunPane::showPhase(int row)
{
    const ShownProfileRun* run = picked();
    // The row comes from a click and is checked against the run picked now, since the number of
    // phases differs between runs.
    if (!run || row < 0 || row >= int(run->phases.size())) return;
    const ProfilePhase& phase = run->phases[size_t(row)].phase;
    // A tenth of the phase's length on each side: a phase from 100 to 300 ms is shown from 80 to
    // 320 ms.
    const double margin = 0.1 * (phase.endMs - phase.startMs); // the corners on either side show too
    showSpan(phase.startMs - margin, phase.endMs + margin);
}

void ProfileRunPane::tabulateRuns()
{
    const auto& shown = runs_.runs();
    const auto& columns = profileRunColumns();
    const ShownProfileRun* baseline = runs_.baseline();
    const ShownProfileRun* current = picked();
    tableRuns->setRowCount(int(shown.size()));
    for (size_t k = 0; k < shown.size(); ++k) { // newest on the first row
        const ShownProfileRun& run = shown[shown.size() - 1 - k];
        for (size_t c = 0; c < columns.size(); ++c)
            tableRuns->setItem(int(k), int(c), new QTableWidgetItem(text(columns[c].cell(run, baseline))));
        // The first cell takes the colour of the run's line, which ties the row to the plot.
        tableRuns->item(int(k), 0)->setForeground(runColour(run.colourSlot));
        showWarningsOn(*tableRuns->item(int(k), int(profileWarningsColumn())), run.record.warnings);
        // Compared by address, as both come from runs_. Selecting a row from code does not emit
        // cellClicked, so this does not lead back into pickRun().
        if (&run == current) tableRuns->selectRow(int(k));
    }
    tableRuns->resizeColumnsToContents();
}

// Fills the phase table and the texts under it for the picked run. Phases are matched with the
// baseline's by name, and one the baseline lacks is shown without a comparison.
void ProfileRunPane::tabulatePhases()
{
    const ShownProfileRun* run = picked();
    // A run is not compared with itself: when the picked run is the baseline, its own figures
    // appear as they are.
    const ShownProfileRun* baseline = runs_.baseline() != run ? runs_.baseline() : nullptr;
    tablePhases->clearSelection();
    tablePhases->setRowCount(run ? int(run->phases.size()) : 0);
    lblRunDid->clear();
    lblRecordSummary->clear();
    if (!run) return;
    const auto& columns = phaseColumns();
    const PhaseStatistics* largest = nullptr;
    for (int row = 0; row < int(run->phases.size()); ++row) {
        const PhaseStatistics& s = run->phases[size_t(row)];
        const PhaseStatistics* base = baseline ? phaseNamed(*baseline, s.phase.name) : nullptr;
        // Only the warnings that concern this phase; the label below the tables gives those of the
        // whole run.
        const RunWarnings within = phaseWarnings(run->record.warnings, s.phase);
        const std::string mark = warningsMark(within);
        QStringList cells;
        for (const PhaseColumn& column : columns) cells << text(column.cell(s, base));
        cells << text(mark.empty() ? "" : mark + " " + warningsCell(within));
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            showWarningsOn(*item, within);
            tablePhases->setItem(row, c, item);
        }
        // Compares magnitudes but keeps the sign for the summary, so -40 wins over 35. Phases
        // without samples are passed over, and on a tie the earlier phase stays.
        if (s.samples > 0 && (!largest || std::abs(s.largest) > std::abs(largest->largest))) largest = &s;
    }
    const ProfileRecord& record = run->record;
    QString did = QString("#%1: %2").arg(run->number).arg(text(achievedText(record)));
    if (baseline) did += QString("; phases against the baseline #%1").arg(baseline->number);
    lblRunDid->setText(did);
    QString summary = QString("%1 error samples at %2 Hz, %3 positions")
                          .arg(record.errors.size())
                          .arg(record.sampleRateHz(), 0, 'f', 0)
                          .arg(record.positions.size());
    if (largest)
        summary += QString("; largest error %1 at %2 ms (%3)")
                       .arg(largest->largest)
                       .arg(largest->largestAtMs, 0, 'f', 1)
                       .arg(text(largest->phase.name));
    if (const std::string note = noRoomWhileFeedingNote(record); !note.empty()) summary += "; " + text(note);
    lblRecordSummary->setText(summary);
    lblRunWarnings->setText(QString::fromStdString(warningsLine(record.warnings)));
}

// One label serves failures and plain notes, so the style is set each time; otherwise a note after
// a failure would stay red. An empty note clears the label.
void ProfileRunPane::report(const QString& note, bool failed)
{
    lblExportError->setStyleSheet(failed ? "color: red" : QString());
    lblExportError->setText(note);
}

QString ProfileRunPane::message() const { return lblExportError->text(); }

// Writes the picked run as a set of one under its number here, in the same format as a saved set,
// so openRunSet() can read it back.
bool ProfileRunPane::exportCsv(const QString& path)
{
    const ShownProfileRun* run = picked();
    const QString error = run ? writeProfileRunsFile(path, {{run->number, &run->record}}) : QString("No run to write");
    report(error, !error.isEmpty());
    return error.isEmpty();
}

bool ProfileRunPane::exportPng(const QString& path)
{
    const bool written = plotRun->savePng(path);
    report(written ? QString() : "Could not write " + path, !written);
    return written;
}

bool ProfileRunPane::saveRunSet(const QString& path)
{
    std::vector<NumberedProfileRun> numbered;
    // The entries point at the records in runs_, which must not change until the file has been
    // written.
    for (const ShownProfileRun& run : runs_.runs()) numbered.push_back({run.number, &run.record});
    const QString error = writeProfileRunsFile(path, numbered);
    report(error.isEmpty() ? QString("Saved %1 run(s) to %2").arg(numbered.size()).arg(path) : error, !error.isEmpty());
    return error.isEmpty();
}

// Adds the runs of a file to those already shown. A file that cannot be read leaves the runs, the
// pick and the plot untouched and only reports why.
bool ProfileRunPane::openRunSet(const QString& path)
{
    OpenedProfileRuns opened = readProfileRunsFile(path);
    if (!opened.error.isEmpty()) {
        report(opened.error, true);
        return false;
    }
    std::vector<int> dropped;
    // The file's own run numbers are not passed on; only the records go into runs_. The numbers
    // dropped by each add are gathered so that one note can name them all.
    for (ProfileRecord& record : opened.runs)
        std::ranges::copy(runs_.add(std::move(record)), std::back_inserter(dropped));
    // The parser accepts no file without a run, so there is a last run to pick here: the last one
    // in the file.
    picked_ = runs_.runs().back().number;
    refresh();
    showSpan(0, longestRunMs());
    QString note = QString("Opened %1 run(s) from %2").arg(opened.runs.size()).arg(path);
    if (!dropped.empty()) note += "; " + madeRoom(dropped);
    report(note, false);
    return true;
}

} // namespace zephan
