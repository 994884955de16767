#include "profiles/ProfileRunPane.h"

#include "profiles/ProfileWarnings.h"

#include <QCheckBox>
#include <QFile>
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

constexpr double MinLabelledShare = 0.08; // of the time axis

const QColor PhaseShades[] = {QColor(255, 224, 160, 90), QColor(160, 220, 255, 90)};
const QColor WarningColour(176, 0, 0);

const QStringList PhaseColumns = {"phase", "from ms", "to ms", "peak error", "at ms", "RMS error", "warnings"};

} // namespace

ProfileRunPane::ProfileRunPane(QWidget* parent) : QWidget(parent)
{
    setObjectName("ProfileRunPane");
    CheckBoxRecordError = new QCheckBox("Record following error", this);
    CheckBoxRecordError->setObjectName("CheckBoxRecordError");
    CheckBoxRecordError->setChecked(true);
    lblRunActive = new QLabel(this);
    lblRunActive->setObjectName("lblRunActive");

    plotRun = new QCustomPlot(this);
    plotRun->setObjectName("plotRun");
    plotRun->setFixedSize(600, 320);
    plotRun->xAxis->setLabel("time (ms)");
    plotRun->yAxis->setLabel("following error (steps)");
    plotRun->yAxis2->setLabel("commanded velocity (steps/s)");
    plotRun->yAxis2->setVisible(true);
    // The legend in a row of its own below the plot, so it hides no curve.
    plotRun->legend->setVisible(true);
    plotRun->legend->setFont(font());
    plotRun->axisRect()->insetLayout()->take(plotRun->legend);
    plotRun->plotLayout()->addElement(1, 0, plotRun->legend);
    plotRun->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
    plotRun->plotLayout()->setRowStretchFactor(1, 0.001);
    QCPGraph* velocity = plotRun->addGraph(plotRun->xAxis, plotRun->yAxis2);
    velocity->setName("commanded velocity");
    velocity->setPen(QPen(QColor(40, 90, 200), 1.5));
    velocity->setLineStyle(QCPGraph::lsStepLeft);
    QCPGraph* error = plotRun->addGraph(plotRun->xAxis, plotRun->yAxis);
    error->setName("following error");
    error->setPen(QPen(QColor(200, 30, 30), 1));
    // Time alone drags and zooms: the value axes follow with "Fit" or a phase.
    plotRun->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plotRun->axisRect()->setRangeDrag(Qt::Horizontal);
    plotRun->axisRect()->setRangeZoom(Qt::Horizontal);

    tablePhases = new QTableWidget(0, int(PhaseColumns.size()), this);
    tablePhases->setObjectName("tablePhases");
    tablePhases->setHorizontalHeaderLabels(PhaseColumns);
    tablePhases->verticalHeader()->setVisible(false);
    tablePhases->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tablePhases->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tablePhases->setFixedSize(600, 150);
    tablePhases->setToolTip("Click a phase to show it in the plot");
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

    btFitRun = new QPushButton("Fit", this);
    btFitRun->setObjectName("btFitRun");
    btFitRun->setToolTip("Show the whole run");
    btExportCsv = new QPushButton("Export CSV...", this);
    btExportCsv->setObjectName("btExportCsv");
    btExportPng = new QPushButton("Export PNG...", this);
    btExportPng->setObjectName("btExportPng");
    for (QPushButton* b : {btFitRun, btExportCsv, btExportPng}) b->setEnabled(false);

    auto* top = new QHBoxLayout;
    top->addWidget(CheckBoxRecordError);
    top->addStretch();
    top->addWidget(btFitRun);
    top->addWidget(btExportCsv);
    top->addWidget(btExportPng);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(top);
    column->addWidget(lblRunActive);
    column->addWidget(plotRun);
    column->addWidget(tablePhases);
    column->addWidget(lblRecordSummary);
    column->addWidget(lblRunWarnings);
    column->addWidget(lblExportError);

    connect(btFitRun, &QPushButton::clicked, this, [this] {
        tablePhases->clearSelection(); // no phase is shown on its own any more
        showSpan(0, record_.endMs);
    });
    connect(tablePhases, &QTableWidget::cellClicked, this, [this](int row, int) { showPhase(row); });
    connect(btExportCsv, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, "Export CSV", "profile-run.csv", "CSV (*.csv)");
        if (!path.isEmpty()) exportCsv(path);
    });
    connect(btExportPng, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(this, "Export PNG", "profile-run.png", "PNG (*.png)");
        if (!path.isEmpty()) exportPng(path);
    });
    showIdle();
}

bool ProfileRunPane::recordingWanted() const { return CheckBoxRecordError->isChecked(); }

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

void ProfileRunPane::showRecord(const ProfileRecord& record)
{
    record_ = record;
    phases_ = splitPhases(record);
    lblExportError->clear();
    tablePhases->clearSelection();
    plot(record);
    tabulate(record);
    for (QPushButton* b : {btFitRun, btExportCsv, btExportPng}) b->setEnabled(true);
}

void ProfileRunPane::plot(const ProfileRecord& record)
{
    QVector<double> keys, values;
    const std::vector<double> starts = record.moveStartTimes();
    const double perSecond = record.effectiveLoopMs > 0 ? 1000.0 / record.effectiveLoopMs : 0.0;
    for (size_t i = 0; i < starts.size(); ++i) {
        keys << starts[i];
        values << record.moves[i].value * perSecond;
    }
    if (!starts.empty()) { // back to rest after the last move
        keys << record.movesEndMs();
        values << 0.0;
    }
    plotRun->graph(0)->setData(keys, values, true);
    keys.clear();
    values.clear();
    for (const TimedValue& e : record.errors) {
        keys << e.ms;
        values << e.value;
    }
    plotRun->graph(1)->setData(keys, values, true);

    plotRun->clearItems();
    int shade = 0;
    for (const ProfilePhase& phase : phases_) {
        auto* band = new QCPItemRect(plotRun);
        band->setLayer("background");
        band->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
        band->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
        band->topLeft->setCoords(phase.startMs, 0);
        band->bottomRight->setCoords(phase.endMs, 1);
        band->setPen(Qt::NoPen);
        band->setBrush(PhaseShades[shade++ % 2]);
        if (phase.endMs - phase.startMs < MinLabelledShare * record.endMs)
            continue; // too narrow for its name, which the table gives
        auto* name = new QCPItemText(plotRun);
        name->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        name->position->setCoords((phase.startMs + phase.endMs) / 2, 0.02);
        name->setPositionAlignment(Qt::AlignTop | Qt::AlignHCenter);
        name->setText(QString::fromStdString(phase.name));
    }
    showSpan(0, record.endMs);
}

void ProfileRunPane::showSpan(double fromMs, double toMs)
{
    plotRun->xAxis->setRange(fromMs, std::max(fromMs + 1.0, toMs));
    plotRun->graph(0)->rescaleValueAxis(false, true);
    plotRun->graph(1)->rescaleValueAxis(false, true);
    // Zero on both axes at the same height, so velocity and error read against one line.
    for (QCPAxis* axis : {plotRun->yAxis, plotRun->yAxis2}) {
        const double reach = std::max({1.0, std::fabs(axis->range().lower), std::fabs(axis->range().upper)}) * 1.1;
        axis->setRange(-reach, reach);
    }
    plotRun->replot();
}

void ProfileRunPane::showPhase(int row)
{
    if (row < 0 || row >= int(phases_.size())) return;
    const ProfilePhase& phase = phases_[size_t(row)];
    const double margin = 0.1 * (phase.endMs - phase.startMs); // the corners on either side show too
    showSpan(phase.startMs - margin, phase.endMs + margin);
}

void ProfileRunPane::tabulate(const ProfileRecord& record)
{
    const std::vector<PhaseStatistics> all = phaseStatistics(record, phases_);
    tablePhases->setRowCount(static_cast<int>(all.size()));
    const PhaseStatistics* largest = nullptr;
    for (int row = 0; row < int(all.size()); ++row) {
        const PhaseStatistics& s = all[row];
        const bool sampled = s.samples > 0;
        const RunWarnings within = phaseWarnings(record.warnings, s.phase);
        const std::string mark = warningsMark(within);
        const QStringList cells = {QString::fromStdString(s.phase.name),
                                   QString::number(s.phase.startMs, 'f', 0),
                                   QString::number(s.phase.endMs, 'f', 0),
                                   sampled ? QString::number(s.largest) : "-",
                                   sampled ? QString::number(s.largestAtMs, 'f', 1) : "-",
                                   sampled ? QString::number(s.rms, 'f', 1) : "-",
                                   QString::fromStdString(mark.empty() ? "" : mark + " " + warningsCell(within))};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (within.figuresUntrusted()) item->setForeground(WarningColour);
            if (within.any()) item->setToolTip(QString::fromStdString(warningsLine(within)));
            tablePhases->setItem(row, column, item);
        }
        if (sampled && (!largest || std::abs(s.largest) > std::abs(largest->largest))) largest = &s;
    }
    QString summary = QString("%1 error samples at %2 Hz, %3 positions")
                          .arg(record.errors.size())
                          .arg(record.sampleRateHz(), 0, 'f', 0)
                          .arg(record.positions.size());
    if (largest)
        summary += QString("; largest error %1 at %2 ms (%3)")
                       .arg(largest->largest)
                       .arg(largest->largestAtMs, 0, 'f', 1)
                       .arg(QString::fromStdString(largest->phase.name));
    if (const std::string note = noRoomWhileFeedingNote(record); !note.empty())
        summary += "; " + QString::fromStdString(note);
    lblRecordSummary->setText(summary);
    lblRunWarnings->setText(QString::fromStdString(warningsLine(record.warnings)));
}

bool ProfileRunPane::exportCsv(const QString& path)
{
    QFile file(path);
    const QByteArray csv = QByteArray::fromStdString(recordCsv(record_));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(csv) != csv.size() || !file.flush()) {
        showExportError("Could not write " + path + ": " + file.errorString());
        return false;
    }
    lblExportError->clear();
    return true;
}

bool ProfileRunPane::exportPng(const QString& path)
{
    if (!plotRun->savePng(path)) {
        showExportError("Could not write " + path);
        return false;
    }
    lblExportError->clear();
    return true;
}

void ProfileRunPane::showExportError(const QString& text) { lblExportError->setText(text); }

} // namespace zephan
