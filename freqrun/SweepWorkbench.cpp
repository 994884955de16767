/*
 * Keeps the set of shown sweeps and mirrors it in a plot, a table and one message line. Changes to
 * the runs or the baseline go into runs_ first, and refresh() then redraws plot and table from it.
 * The table lists the newest run first while runs_ keeps the oldest first, so selectedRuns() and
 * refresh() both mirror rows and indices and have to agree. The file actions gather their runs,
 * hand them to the file helpers and report the result.
 */
#include "freqrun/SweepWorkbench.h"

#include "workbench/MapText.h"

#include "freqresp/SweepCsv.h"
#include "freqrun/BodePlot.h"
#include "freqrun/SweepRunColumns.h"
#include "freqrun/SweepRunFile.h"
#include "workbench/RunFiles.h"
#include "workbench/RunStyle.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iterator>

namespace zephan {

namespace {

const QString RunsFilter = QStringLiteral("Frequency response runs (*.csv)");
const QString CsvFilter = QStringLiteral("CSV (*.csv)");

} // namespace

SweepWorkbench::SweepWorkbench(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SweepWorkbench"));
    plot_ = new BodePlot(this);
    plot_->setObjectName(QStringLiteral("BodePlot"));
    plot_->setMinimumSize(500, 460);
    table_ = new QTableWidget(0, int(sweepRunColumns().size()), this);
    table_->setObjectName(QStringLiteral("SweepRuns"));
    QStringList titles;
    for (const SweepRunColumn& c : sweepRunColumns()) titles << mapText(c.title);
    table_->setHorizontalHeaderLabels(titles);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setFixedHeight(170);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("SweepWorkbenchMessage"));
    message_->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The plot has to exist by now: buildButtons() reads its quantities to set the check boxes.
    layout->addWidget(buildButtons());
    layout->addWidget(plot_, 1);
    layout->addWidget(table_);
    layout->addWidget(message_);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &SweepWorkbench::announceSelected);
    refresh();
}

QWidget* SweepWorkbench::buildButtons()
{
    // Two rows, the files above the view and the selection: in one row the
    // buttons would set the window's width on a laptop's screen.
    auto* bar = new QWidget(this);
    auto* rows = new QVBoxLayout(bar);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    rows->addLayout(row);
    row->addWidget(new QLabel(QStringLiteral("Show"), bar));
    for (const LoopQuantity q : LoopQuantities) {
        auto* box = new QCheckBox(mapText(quantityName(q)), bar);
        box->setObjectName(QStringLiteral("CheckShow") + mapText(quantityName(q)));
        box->setToolTip(mapText(quantityMeaning(q)));
        const auto& shown = plot_->quantities();
        // Set before the connect below, so the opening state does not call showQuantity().
        box->setChecked(std::ranges::find(shown, q) != shown.end());
        connect(box, &QCheckBox::toggled, this, [this, q](bool on) { showQuantity(q, on); });
        row->addWidget(box);
    }
    row->addSpacing(12);
    // Captures `row` by reference: once `row` is pointed at the second layout further down, the
    // same lambda puts its buttons there. The slot runs with this widget as context, so the
    // connection ends with it.
    const auto button = [&](const QString& caption, const char* name, const QString& tip, auto slot) {
        auto* b = new QPushButton(caption, bar);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
    };
    button(QStringLiteral("Open Runs..."), "btOpenSweeps", QStringLiteral("Add the runs of a saved file"), [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open runs"), {}, RunsFilter);
        // An empty path means the dialog was cancelled; the same test guards the other three file
        // buttons.
        if (!path.isEmpty()) openRunSet(path);
    });
    button(QStringLiteral("Save Runs..."), "btSaveSweeps", QStringLiteral("Save every run shown in one file"), [this] {
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save all runs"),
                                                          QStringLiteral("frequency-runs.csv"), RunsFilter);
        if (!path.isEmpty()) saveRunSet(path);
    });
    button(QStringLiteral("Export CSV..."), "btExportSweepCsv",
           QStringLiteral("The selected run's points as CSV (several selected: a file each)"), [this] {
               const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export CSV"),
                                                                 QStringLiteral("sweep.csv"), CsvFilter);
               if (!path.isEmpty()) exportCsv(path);
           });
    button(QStringLiteral("Export Plot..."), "btExportBode", QStringLiteral("The plots as PNG or PDF"), [this] {
        const QString path =
            QFileDialog::getSaveFileName(this, QStringLiteral("Export plot"), QStringLiteral("bode.png"),
                                         QStringLiteral("PNG picture (*.png);;PDF document (*.pdf)"));
        if (!path.isEmpty()) savePlot(path);
    });
    row->addStretch(1);
    row = new QHBoxLayout;
    rows->addLayout(row);
    button(QStringLiteral("Fit"), "btFitBode", QStringLiteral("Show every run whole"), [this] { plot_->fitAll(); });
    button(QStringLiteral("Baseline"), "btSweepBaseline",
           QStringLiteral("Compare every run with the one selected; with none selected, compare with none"), [this] {
               const auto selected = selectedRuns();
               setBaseline(selected.size() == 1 ? std::optional(selected.front()->number) : std::nullopt);
           });
    button(QStringLiteral("Remove"), "btRemoveSweeps", QStringLiteral("Remove the selected runs"),
           [this] { removeSelected(); });
    row->addStretch(1);
    return bar;
}

void SweepWorkbench::addRun(SweepRecord record)
{
    // Read now, since the record is moved from on the next line.
    const bool completed = record.response.completed();
    const std::vector<int> dropped = runs_.add(std::move(record));
    // The new run takes the first row and shifts the others down, so a kept selection would land
    // on other runs.
    table_->clearSelection();
    refresh();
    // With nothing dropped, the empty line clears the last message.
    report(dropped.empty() ? QString() : madeRoom(dropped), false);
    // Sent last, once set, table and plot agree. The reference points into runs_, where the newest
    // run is at the back. A stopped sweep is shown but not announced.
    if (completed) emit runChosen(runs_.runs().back().record.response);
}

QString SweepWorkbench::madeRoom(const std::vector<int>& dropped) const
{
    QStringList numbers;
    for (int n : dropped) numbers << QStringLiteral("#%1").arg(n);
    QString line = QStringLiteral("Run %1 made room (at most %2 are shown)")
                       .arg(numbers.join(QStringLiteral(", ")))
                       .arg(MaxShownRuns);
    if (const ShownSweep* baseline = runs_.baseline())
        line += QStringLiteral("; the baseline #%1 stays").arg(baseline->number);
    return line;
}

std::vector<const ShownSweep*> SweepWorkbench::selectedRuns() const
{
    // These point into runs_ and are good only until the set next changes. The result is empty
    // only when no run is shown at all.
    std::vector<const ShownSweep*> chosen;
    const auto& shown = runs_.runs();
    for (size_t k = 0; k < shown.size(); ++k) {
        // With three runs, index 0 (the oldest) is on row 2 and index 2 on row 0.
        const int row = int(shown.size() - 1 - k); // newest on the first row
        if (table_->selectionModel()->isRowSelected(row, {})) chosen.push_back(&shown[k]);
    }
    if (chosen.empty())
        for (const ShownSweep& run : shown) chosen.push_back(&run);
    return chosen;
}

void SweepWorkbench::announceSelected()
{
    // As selectedRuns() falls back to all runs, a single shown run counts as chosen even with no
    // row selected.
    const auto selected = selectedRuns();
    if (selected.size() == 1 && selected.front()->record.response.completed())
        emit runChosen(selected.front()->record.response);
}

void SweepWorkbench::setBaseline(std::optional<int> number)
{
    runs_.setBaseline(number);
    refresh();
}

void SweepWorkbench::showQuantity(LoopQuantity q, bool shown)
{
    // Rebuilt in the order of LoopQuantities, whatever order the boxes were ticked in: q follows
    // `shown`, and the others stay as the plot has them now.
    std::vector<LoopQuantity> quantities;
    for (const LoopQuantity each : LoopQuantities) {
        const auto& now = plot_->quantities();
        if (each == q ? shown : std::ranges::find(now, each) != now.end()) quantities.push_back(each);
    }
    plot_->setQuantities(quantities);
}

void SweepWorkbench::refresh()
{
    plot_->showRuns(runs_);
    const ShownSweep* baseline = runs_.baseline();
    const auto& shown = runs_.runs();
    const auto& columns = sweepRunColumns();
    const QSignalBlocker quiet(table_); // the selection is kept, not announced again
    table_->setRowCount(int(shown.size()));
    for (size_t k = 0; k < shown.size(); ++k) {
        const ShownSweep& run = shown[shown.size() - 1 - k];
        // setItem() takes ownership of the new item and deletes the one it replaces. The cells of
        // every run are made anew because each is worked out against the baseline, which may have
        // changed or be null.
        for (size_t c = 0; c < columns.size(); ++c)
            table_->setItem(int(k), int(c), new QTableWidgetItem(columns[c].cell(run, baseline)));
        table_->item(int(k), 0)->setForeground(runColour(run.colourSlot));
    }
    table_->resizeColumnsToContents();
}

void SweepWorkbench::report(const QString& line, bool failed)
{
    message_->setStyleSheet(failed ? QStringLiteral("color: #b00000;") : QString());
    message_->setText(line);
}

QString SweepWorkbench::message() const { return message_->text(); }

void SweepWorkbench::removeSelected()
{
    // The numbers are copied out first, as a remove() may leave the pointers from selectedRuns()
    // dangling.
    std::vector<int> numbers;
    for (const ShownSweep* run : selectedRuns()) numbers.push_back(run->number);
    for (int n : numbers) runs_.remove(n);
    table_->clearSelection();
    refresh();
}

bool SweepWorkbench::exportCsv(const QString& path)
{
    const auto selected = selectedRuns();
    // Every text is made before the first file is written. One run keeps the path as given; with
    // several, each name comes from the path and the run's number.
    std::vector<std::pair<QString, std::string>> files;
    for (const ShownSweep* run : selected)
        files.emplace_back(selected.size() == 1 ? path : eachRunFileName(path, run->number),
                           freqresp::sweepCsv(run->record.response.sweep));
    const QString error = files.empty() ? QStringLiteral("No runs to write") : writeFilesTogether(files);
    // The path goes in last, so a % sign and digit in it is not taken for a place marker.
    report(error.isEmpty() ? QStringLiteral("Exported %1 run(s) to %2").arg(files.size()).arg(path) : error,
           !error.isEmpty());
    return error.isEmpty();
}

bool SweepWorkbench::savePlot(const QString& path)
{
    const QString error = plot_->savePicture(path);
    report(error.isEmpty() ? QStringLiteral("Saved the plot to %1").arg(path) : error, !error.isEmpty());
    return error.isEmpty();
}

bool SweepWorkbench::saveRunSet(const QString& path)
{
    std::vector<NumberedSweep> records;
    // Takes all shown runs, whatever is selected. The entries point at the records in runs_
    // instead of copying them, so they must not outlive this call.
    for (const ShownSweep& run : runs_.runs()) records.push_back({run.number, &run.record});
    const QString error = writeRunsFileAs(path, records, &formatSweepRuns);
    report(error.isEmpty() ? QStringLiteral("Saved %1 run(s) to %2").arg(records.size()).arg(path) : error,
           !error.isEmpty());
    return error.isEmpty();
}

bool SweepWorkbench::openRunSet(const QString& path)
{
    OpenedRunsOf<SweepRecord> opened = readRunsFileAs(path, &parseSweepRuns);
    // Returns before runs_ is touched, so a file that cannot be read leaves the shown runs as they
    // are.
    if (!opened.error.isEmpty()) {
        report(opened.error, true);
        return false;
    }
    // Each add() can push out an earlier run, even one from this same file when it holds more than
    // fit; the numbers are gathered for one message.
    std::vector<int> dropped;
    for (SweepRecord& record : opened.runs)
        std::ranges::copy(runs_.add(std::move(record)), std::back_inserter(dropped));
    table_->clearSelection();
    refresh();
    // Moving the records out left the vector's length alone, so size() still counts them.
    QString line = QStringLiteral("Opened %1 run(s) from %2").arg(opened.runs.size()).arg(path);
    if (!dropped.empty()) line += QStringLiteral("; ") + madeRoom(dropped);
    report(line, false);
    return true;
}

} // namespace zephan
