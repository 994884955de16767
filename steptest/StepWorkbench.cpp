/*
 * Keeps plot, table and cursor readout in step with one set of runs, runs_. A change to the runs,
 * the baseline or the settling band goes into runs_ first and then through refresh(), which
 * redraws all three from it. runs_ is ordered oldest first while the table shows the newest on
 * top, so refresh() and selectedRuns() both turn the index round and have to agree. The file
 * operations get an error text back, empty on success, which becomes both the message line and the
 * return value.
 */
#include "steptest/StepWorkbench.h"

#include "steptest/StepPlot.h"
#include "steptest/StepRunColumns.h"
#include "steptest/StepRunFiles.h"
#include "workbench/MapText.h"
#include "workbench/RunStyle.h"
#include "workbench/RunWarningsShown.h"

#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zephan {

namespace {

const QString CsvFilter = "Step response runs (*.csv)";

QString ms(double value) { return QString::number(value, 'f', 3) + " ms"; }
// One decimal, or a dash where there is no value: 12.34 gives "12.3".
QString counts(std::optional<double> value) { return value ? QString::number(*value, 'f', 1) : QString("-"); }

} // namespace

StepWorkbench::StepWorkbench(QWidget* parent) : QWidget(parent)
{
    setObjectName("StepWorkbench");
    plot_ = new StepPlot(this);
    plot_->setObjectName("StepWorkbenchPlot");
    plot_->setMinimumSize(620, 330);
    cursorReadout_ = new QLabel("Click the plot for cursor A, right-click for cursor B", this);
    cursorReadout_->setObjectName("StepWorkbenchCursors");
    table_ = new QTableWidget(0, int(stepRunColumns().size()), this);
    table_->setObjectName("StepWorkbenchRuns");
    QStringList titles;
    for (const StepRunColumn& c : stepRunColumns()) titles << mapText(c.title);
    table_->setHorizontalHeaderLabels(titles);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setFixedHeight(190);
    message_ = new QLabel(this);
    message_->setObjectName("StepWorkbenchMessage");
    message_->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Also creates band_, which setSettlingBandPercent() uses.
    layout->addWidget(buildButtons());
    layout->addWidget(plot_, 1);
    layout->addWidget(cursorReadout_);
    layout->addWidget(table_);
    layout->addWidget(message_);

    connect(plot_, &StepPlot::cursorsMoved, this, &StepWorkbench::showCursorReadout);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &StepWorkbench::showCursorReadout);
}

QWidget* StepWorkbench::buildButtons()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Adds the button at the right end of the row, so the order of the calls is the order on
    // screen. It returns the button so that a tooltip can be chained on.
    const auto button = [&](const QString& text, const char* name, auto slot) {
        auto* b = new QPushButton(text, bar);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
        return b;
    };
    button("Open Runs...", "btOpenRuns", [this] {
        const QString path = QFileDialog::getOpenFileName(this, "Open runs", {}, CsvFilter);
        if (!path.isEmpty()) openRunSet(path);
    });
    button("Save Runs...", "btSaveRuns", [this] {
        const QString path = QFileDialog::getSaveFileName(this, "Save all runs", "step-runs.csv", CsvFilter);
        if (!path.isEmpty()) saveRunSet(path);
    });
    auto* exportButton = new QToolButton(bar);
    exportButton->setObjectName("btExportRuns");
    exportButton->setText("Export CSV");
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto* exportMenu = new QMenu(exportButton);
    // The action runs long after this loop has ended, so its lambda takes the flag by value; this
    // and the button's menu belong to exportButton through the parent chain.
    for (const bool each : {false, true})
        exportMenu->addAction(
            each ? "Selected runs, a file each..." : "Selected runs in one file...", this, [this, each] {
                const QString path = QFileDialog::getSaveFileName(this, "Export runs", "step-runs.csv", CsvFilter);
                if (!path.isEmpty()) exportCsv(path, each);
            });
    exportButton->setMenu(exportMenu);
    row->addWidget(exportButton);
    button("Export Plot...", "btExportPlot", [this] {
        const QString path = QFileDialog::getSaveFileName(this, "Export plot", "step-runs.png",
                                                          "PNG picture (*.png);;PDF document (*.pdf)");
        if (!path.isEmpty()) savePlot(path);
    });
    button("Fit", "btFitPlot", [this] { plot_->fitAll(); })->setToolTip("Show every run whole");
    button("Baseline", "btBaseline", [this] {
        const auto selected = selectedRuns();
        setBaseline(selected.size() == 1 ? std::optional(selected.front()->number) : std::nullopt);
    })->setToolTip("Compare every run with the one selected; with none selected, compare with none");
    button("Remove", "btRemoveRuns", [this] { removeSelected(); })->setToolTip("Remove the selected runs");
    row->addStretch(1);
    row->addWidget(new QLabel("Settling band +/-", bar));
    band_ = new QDoubleSpinBox(bar);
    band_->setObjectName("SpinSettlingBand");
    band_->setRange(0.1, 50.0);
    band_->setDecimals(1);
    band_->setSuffix(" %");
    // Set before the connection below, so that showing the starting value does not compute all
    // metrics again and refresh. The set keeps a fraction and the box shows percent: 0.05 appears
    // as 5.0 %.
    band_->setValue(runs_.band().fractionOfStep * 100.0);
    connect(band_, &QDoubleSpinBox::valueChanged, this, &StepWorkbench::setSettlingBandPercent);
    row->addWidget(band_);
    return bar;
}

void StepWorkbench::addRun(StepRecord record)
{
    const std::vector<int> dropped = runs_.add(std::move(record));
    // Comes before fitAll(), which can only frame the new run once the plot has been given it.
    refresh();
    plot_->fitAll();
    if (!dropped.empty()) report(madeRoom(dropped), false);
}

// For dropped runs 3 and 4 with run 1 as baseline the text reads "Run #3, #4 made room (at most N
// are shown); the baseline #1 stays", N being MaxShownRuns. The baseline is looked up now, so call
// this after the runs were added.
QString StepWorkbench::madeRoom(const std::vector<int>& dropped) const
{
    QStringList numbers;
    for (int n : dropped) numbers << QString("#%1").arg(n);
    QString text = QString("Run %1 made room (at most %2 are shown)").arg(numbers.join(", ")).arg(MaxShownRuns);
    if (const ShownRun* baseline = runs_.baseline()) text += QString("; the baseline #%1 stays").arg(baseline->number);
    return text;
}

// The pointers lead into the storage of runs_, so they hold only until the runs next change. A
// caller that changes the set must first copy what it needs, as removeSelected() does with the
// numbers.
std::vector<const ShownRun*> StepWorkbench::selectedRuns() const
{
    std::vector<const ShownRun*> chosen;
    for (const ShownRun& run : runs_.runs()) {
        // The index is the distance from the first element, which needs the runs to lie in one
        // contiguous block. With 5 runs, index 4 is row 0 and index 0 is row 4.
        const int row = int(runs_.runs().size()) - 1 - int(&run - runs_.runs().data()); // newest on the first row
        if (table_->selectionModel()->isRowSelected(row, {})) chosen.push_back(&run);
    }
    if (chosen.empty())
        for (const ShownRun& run : runs_.runs()) chosen.push_back(&run);
    return chosen;
}

void StepWorkbench::setBaseline(std::optional<int> number)
{
    runs_.setBaseline(number);
    refresh();
}

void StepWorkbench::setSettlingBandPercent(double percent)
{
    // Starts from a copy of the band in force, so that only the fraction changes and whatever else
    // the band holds is kept.
    SettlingBand band = runs_.band();
    band.fractionOfStep = percent / 100.0;
    runs_.setBand(band);
    // When the box itself sent the value, the two are equal already. A call from code with 5.0
    // while the box shows 2.0 sets the box, whose valueChanged enters this function again with
    // 5.0; the comparison then finds them equal and ends the loop.
    if (band_->value() != percent) band_->setValue(percent);
    refresh();
}

// Fills the whole table anew rather than patching rows, because a new baseline or band can change
// cells of runs that were there before. setItem() takes ownership of the new item and deletes the
// one it replaces.
void StepWorkbench::refresh()
{
    plot_->showRuns(runs_);
    const ShownRun* baseline = runs_.baseline();
    const auto& shown = runs_.runs();
    table_->setRowCount(int(shown.size()));
    const auto& columns = stepRunColumns();
    for (size_t k = 0; k < shown.size(); ++k) {
        // Row 0 takes the last run. selectedRuns() maps rows back with the same formula, so a new
        // row order has to be made in both places.
        const ShownRun& run = shown[shown.size() - 1 - k];
        for (size_t c = 0; c < columns.size(); ++c)
            table_->setItem(int(k), int(c),
                            new QTableWidgetItem(QString::fromStdString(columns[c].cell(run, baseline))));
        table_->item(int(k), 0)->setForeground(runColour(run.colourSlot));
        // item() gives null for a column the table does not have, hence the test.
        if (QTableWidgetItem* warnings = table_->item(int(k), int(warningsColumn())))
            showWarningsOn(*warnings, run.record.warnings);
    }
    table_->resizeColumnsToContents();
    // Runs can change without the table's selection changing, and then no signal would bring the
    // readout up to date.
    showCursorReadout();
}

void StepWorkbench::showCursorReadout()
{
    const auto a = plot_->cursorTime(StepPlot::A), b = plot_->cursorTime(StepPlot::B);
    // With no cursor set the label keeps its text, which at first is the hint from the
    // constructor.
    if (!a && !b) return;
    // The run the readout follows: the first selected, else the newest.
    const auto selected = selectedRuns();
    // selectedRuns() returns all runs both when none is selected and when all are, so equal sizes
    // lead to the newest in either case. With 2 of 4 selected, front() is the older of the two,
    // the lower one in the table. An empty set leaves run null, and the readout then shows times
    // with dashes for the errors.
    const ShownRun* run = selected.size() == runs_.runs().size() && !runs_.runs().empty() ? &runs_.runs().back()
                          : selected.empty()                                              ? nullptr
                                                                                          : selected.front();
    QStringList parts;
    std::optional<double> ea, eb;
    if (run && a) ea = errorAt(run->record, *a);
    if (run && b) eb = errorAt(run->record, *b);
    if (a) parts << QString("A %1, error %2").arg(ms(*a), counts(ea));
    if (b) parts << QString("B %1, error %2").arg(ms(*b), counts(eb));
    // The time difference needs only the cursors, the error difference an error at both. A at
    // 1.250 ms with error 40 and B at 3.000 ms with error 15 give "B-A 1.750 ms, error -25.0"; if
    // either error is missing, a dash stands in its place.
    if (a && b)
        parts
            << QString("B-A %1, error %2").arg(ms(*b - *a), counts(ea && eb ? std::optional(*eb - *ea) : std::nullopt));
    const QString of = run ? QString("run #%1: ").arg(run->number) : QString();
    cursorReadout_->setText(of + parts.join("   "));
}

void StepWorkbench::report(const QString& text, bool failed)
{
    // The empty style sheet takes away the red that an earlier failure left.
    message_->setStyleSheet(failed ? "color: #b00000;" : QString());
    message_->setText(text);
}

QString StepWorkbench::message() const { return message_->text(); }

void StepWorkbench::removeSelected()
{
    // Numbers are collected before anything is removed, because the first remove() can leave the
    // pointers from selectedRuns() dangling.
    std::vector<int> numbers;
    for (const ShownRun* run : selectedRuns()) numbers.push_back(run->number);
    for (int n : numbers) runs_.remove(n);
    refresh();
    plot_->fitAll();
}

bool StepWorkbench::exportCsv(const QString& path, bool fileForEachRun)
{
    const auto selected = selectedRuns();
    std::vector<NumberedRun> numbered;
    // Holds a pointer to the record, not a copy; that works because runs_ does not change before
    // the write returns.
    for (const ShownRun* run : selected) numbered.push_back({run->number, &run->record});
    const QString error = fileForEachRun ? writeRunFilesEach(path, numbered) : writeRunsFile(path, numbered);
    report(error.isEmpty() ? QString("Exported %1 run(s) to %2").arg(selected.size()).arg(path) : error,
           !error.isEmpty());
    return error.isEmpty();
}

bool StepWorkbench::savePlot(const QString& path)
{
    const QString error = plot_->savePicture(path);
    report(error.isEmpty() ? QString("Saved the plot to %1").arg(path) : error, !error.isEmpty());
    return error.isEmpty();
}

// Writes all runs whatever is selected in the table, where exportCsv() goes by the selection.
bool StepWorkbench::saveRunSet(const QString& path)
{
    std::vector<NumberedRun> records;
    for (const ShownRun& run : runs_.runs()) records.push_back({run.number, &run.record});
    const QString error = writeRunsFile(path, records);
    report(error.isEmpty() ? QString("Saved %1 run(s) to %2").arg(records.size()).arg(path) : error, !error.isEmpty());
    return error.isEmpty();
}

bool StepWorkbench::openRunSet(const QString& path)
{
    OpenedRuns opened = readRunsFile(path);
    // The file has been read in full before runs_ is touched, so a failed read leaves the shown
    // runs alone.
    if (!opened.error.isEmpty()) {
        report(opened.error, true);
        return false;
    }
    std::vector<int> dropped;
    // The opened runs join those already shown, each add() possibly pushing others out; the
    // numbers are gathered over all of them for one message.
    for (StepRecord& record : opened.runs) std::ranges::copy(runs_.add(std::move(record)), std::back_inserter(dropped));
    refresh();
    plot_->fitAll();
    // Moving the records out does not shrink the vector, so this still counts the runs read from
    // the file, including any that had to make room again.
    QString text = QString("Opened %1 run(s) from %2").arg(opened.runs.size()).arg(path);
    if (!dropped.empty()) text += "; " + madeRoom(dropped);
    report(text, false);
    return true;
}

} // namespace zephan
