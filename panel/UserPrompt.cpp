#include "UserPrompt.h"

#include <QMessageBox>

namespace zephan {

namespace {

QMessageBox::StandardButton ask(QWidget* parent, const QString& text, const QString& title,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton first)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, buttons, parent);
    box.setDefaultButton(first);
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

void MessageBoxPrompt::notify(const QString& text, const QString& title)
{
    ask(parent_, text, title, QMessageBox::Ok, QMessageBox::Ok);
}

} // namespace zephan
