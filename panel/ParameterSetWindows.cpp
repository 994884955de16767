/*
 * Asks the person each question as a modal window over `parent_` and hands the answer back as a
 * plain value. Backing out comes back as an empty path, an empty optional or false, so a caller
 * tests the result before it acts on it. The calls share nothing but the parent and can come in
 * any order.
 */
#include "panel/ParameterSetWindows.h"

#include "drive/BoardWiring.h"
#include "panel/ParameterPreviewDialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QMessageBox>
#include <QPushButton>

namespace zephan {

namespace {

const QString FileFilter = QStringLiteral("Parameter files (*.json);;All files (*)");

// Each item carries its axis number as data, so the reader takes the number from the item and does
// not compute it from the index.
QComboBox* axisChoice(int32_t selected, QWidget* parent)
{
    auto* choice = new QComboBox(parent);
    // The axes the link drives.
    for (int32_t axis = FirstAxis; axis < FirstAxis + AxisCount; ++axis)
        choice->addItem(QStringLiteral("Axis %1").arg(axis), axis);
    // `selected` must be an axis in the list. With FirstAxis 1, axis 3 is index 2; an index
    // outside the list would leave the box with no selection and no data.
    choice->setCurrentIndex(selected - FirstAxis);
    return choice;
}

} // namespace

QString ParameterSetWindows::chooseFileToSave(const QString& suggestedName)
{
    return QFileDialog::getSaveFileName(parent_, QStringLiteral("Save parameters"),
                                        QDir::home().filePath(suggestedName), FileFilter);
}

QString ParameterSetWindows::chooseFileToOpen(const QString& title)
{
    return QFileDialog::getOpenFileName(parent_, title, QDir::homePath(), FileFilter);
}

std::optional<AxisPair> ParameterSetWindows::chooseAxes(int32_t current)
{
    QDialog dialog(parent_);
    dialog.setWindowTitle(QStringLiteral("Copy parameters to another axis"));
    auto* form = new QFormLayout(&dialog);
    // A current axis outside the driven range falls back to the first one, which keeps
    // axisChoice's precondition.
    const int32_t from = current >= FirstAxis && current < FirstAxis + AxisCount ? current : FirstAxis;
    QComboBox* source = axisChoice(from, &dialog);
    // Proposes the next axis, wrapping at the end. With FirstAxis 1 and AxisCount 4, from 2 gives
    // (2 - 1 + 1) % 4 + 1 = 3, and from 4 gives 1.
    QComboBox* target = axisChoice((from - FirstAxis + 1) % AxisCount + FirstAxis, &dialog);
    form->addRow(QStringLiteral("Copy from"), source);
    form->addRow(QStringLiteral("to"), target);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return AxisPair{source->currentData().toInt(), target->currentData().toInt()};
}

bool ParameterSetWindows::askDifferentModel(const QString& question)
{
    // No is the preset button and also what Escape gives, so only a deliberate Yes returns true.
    return QMessageBox::question(parent_, QStringLiteral("Another drive model"), question,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool ParameterSetWindows::showPreview(const ParameterPreview& preview)
{
    ParameterPreviewDialog dialog(preview, parent_);
    // Accepting a preview that writes nothing still returns false, so true means there is
    // something to write and the person agreed.
    return dialog.exec() == QDialog::Accepted && preview.writes;
}

void ParameterSetWindows::tell(const QString& title, const QString& text, bool problem)
{
    if (problem)
        QMessageBox::warning(parent_, title, text);
    else
        QMessageBox::information(parent_, title, text);
}

bool ParameterSetWindows::offerEepromSave(const QString& title, const QString& text, int32_t axis)
{
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::NoButton, parent_);
    QPushButton* save = box.addButton(eepromSaveOffer(axis), QMessageBox::AcceptRole);
    box.setDefaultButton(box.addButton(QMessageBox::Close)); // storing is the person's act, never Enter's
    box.exec();
    // Compares the button itself, so Close, Escape and the title bar's close button all count as
    // declining.
    return box.clickedButton() == save;
}

} // namespace zephan
