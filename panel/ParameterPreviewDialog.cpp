/*
 * Builds one preview window, filled once in the constructor: the two drives, the count, the table
 * and the buttons. The writes flag decides how it can end. With it there is a button in the accept
 * role, without it just Close, which rejects. Nothing here reaches the drive; the caller acts on
 * the dialog's result.
 */
#include "panel/ParameterPreviewDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zephan {

namespace {

QLabel* wrappedLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

// Gives one row per change in the order of preview.changes; an empty list leaves the header row
// alone.
QTableWidget* changeTable(const ParameterPreview& preview, QWidget* parent)
{
    auto* table = new QTableWidget(static_cast<int>(preview.changes.size()), 3, parent);
    table->setObjectName(QStringLiteral("ParameterChanges"));
    table->setHorizontalHeaderLabels({QStringLiteral("Register"), QStringLiteral("Drive value"), preview.wantedColumn});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    int row = 0;
    for (const ParameterChange& change : preview.changes) {
        const QString cells[] = {registerLabel(change.reg), describeRegisterValue(change.reg, change.driveValue),
                                 describeRegisterValue(change.reg, change.fileValue)};
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // The tooltip repeats the cell, so a text cut off by a narrow column can still be
            // read.
            item->setToolTip(cells[column]);
            table->setItem(row, column, item);
        }
        ++row;
    }
    // Must follow the loop, since the widths come from the filled cells; the last column then
    // takes the space left over.
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    return table;
}

} // namespace

ParameterPreviewDialog::ParameterPreviewDialog(const ParameterPreview& preview, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ParameterPreview"));
    setWindowTitle(preview.title);
    auto* layout = new QVBoxLayout(this);
    // Both texts go in through a single arg call, so a %1 or %2 inside a file name is not taken
    // for a place marker.
    layout->addWidget(wrappedLabel(QStringLiteral("From: %1\nTo: %2").arg(preview.source, preview.target),
                                   QStringLiteral("PreviewDrives"), this));
    const QString count = preview.changes.empty()
                              ? QStringLiteral("The values are the same: nothing differs.")
                              : QStringLiteral("%1 register(s) differ:").arg(preview.changes.size());
    layout->addWidget(wrappedLabel(count, QStringLiteral("PreviewCount"), this));
    layout->addWidget(changeTable(preview, this), 1);

    auto* buttons = new QDialogButtonBox(this);
    if (preview.writes) {
        layout->addWidget(wrappedLabel(
            QStringLiteral(
                "Only the registers above are written, to the drive's working registers. Nothing goes "
                "to EEPROM: the message after the write offers to save them there, to keep them over a power cycle."),
            QStringLiteral("PreviewEepromNote"), this));
        buttons->addButton(QStringLiteral("Write to drive"), QDialogButtonBox::AcceptRole);
        // Cancel is the default button, so a hasty Enter does not agree to the write.
        buttons->addButton(QDialogButtonBox::Cancel)->setDefault(true);
    } else {
        buttons->addButton(QDialogButtonBox::Close)->setDefault(true);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(560, 340);
}

} // namespace zephan
