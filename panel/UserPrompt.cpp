/*
 * Shows each question as a modal message box through one helper and reduces the pressed button to
 * true or false. The variants differ only in their buttons and in which one Enter presses.
 */
#include "panel/UserPrompt.h"

#include <QMessageBox>

namespace zephan {

namespace {

QMessageBox::StandardButton ask(QWidget* parent, const QString& text, const QString& title,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton preset)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, buttons, parent);
    box.setDefaultButton(preset);
    // With standard buttons, exec returns the value of the one pressed. Escape counts as Cancel or
    // No where the box has one, so dismissing a question compares unequal to OK or Yes and gives
    // false.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

bool MessageBoxPrompt::askOkCancel(const QString& text, const QString& title)
{
    return ask(parent_, text, title, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}

bool MessageBoxPrompt::askYesNo(const QString& text, const QString& title)
{
    return ask(parent_, text, title, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

bool MessageBoxPrompt::askYesNoDefaultNo(const QString& text, const QString& title)
{
    return ask(parent_, text, title, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void MessageBoxPrompt::notify(const QString& text, const QString& title)
{
    ask(parent_, text, title, QMessageBox::Ok, QMessageBox::Ok);
}

} // namespace zephan
