#include "panel/ParameterEditorRow.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

namespace zephan {

ParameterEditorRow::ParameterEditorRow(const ParameterRow& row, const QString& name, RegisterWrite& write,
                                       QWidget* parent)
    : row_(row), write_(write),
      label_(new QLabel(QString::fromUtf8(row.caption.data(), static_cast<qsizetype>(row.caption.size())), parent)),
      edit_(new QLineEdit(QStringLiteral("0"), parent)), bar_(new QScrollBar(Qt::Horizontal, parent))
{
    label_->setObjectName(QStringLiteral("Label") + name);
    label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit_->setObjectName(QStringLiteral("EditField") + name);
    bar_->setObjectName(QStringLiteral("ScrollBar") + name);
    bar_->setRange(0, row.max);
    bar_->setSingleStep(row.smallStep);
    bar_->setPageStep(row.largeStep);

    QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this] { onTextChanged(); });
    QObject::connect(edit_, &QLineEdit::editingFinished, edit_, [this] { commitTypedText(); });
    QObject::connect(bar_, &QScrollBar::valueChanged, bar_,
                     [this](int value) { runBarRule(row_, *this, value, write_); });
}

ParameterEditorRow::~ParameterEditorRow()
{
    QObject::disconnect(edit_, nullptr, edit_, nullptr);
    QObject::disconnect(bar_, nullptr, bar_, nullptr);
}

void ParameterEditorRow::showRegisterValue(int32_t value)
{
    const int64_t magnitude = std::llabs(static_cast<int64_t>(value));
    bar_->setValue(static_cast<int>(std::min<int64_t>(magnitude, row_.max)));
}

void ParameterEditorRow::clear() { edit_->setText(QStringLiteral("0")); }

void ParameterEditorRow::setWriteOnEnter(bool on)
{
    if (!on) commitTypedText();
    writeOnEnter_ = on;
}

// A text the user is typing counts as modified; one the program sets does not.
void ParameterEditorRow::onTextChanged()
{
    if (writeOnEnter_ && edit_->isModified()) return; // judged on Enter
    runTextRule(row_, *this);
}

void ParameterEditorRow::commitTypedText()
{
    if (!writeOnEnter_ || !edit_->isModified()) return;
    edit_->setModified(false);
    runTextRule(row_, *this);
    // What the drive got, also where the rule kept the text as typed.
    setText(std::to_string(bar_->value()));
}

std::string ParameterEditorRow::text() const { return edit_->text().toStdString(); }

void ParameterEditorRow::setText(const std::string& text) { edit_->setText(QString::fromStdString(text)); }

int32_t ParameterEditorRow::barValue() const { return bar_->value(); }

void ParameterEditorRow::setBarValue(int32_t value) { bar_->setValue(value); }

} // namespace zephan
