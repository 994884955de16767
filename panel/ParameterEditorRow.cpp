#include "panel/ParameterEditorRow.h"

#include "workbench/MapText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace zephan {

namespace {

// A typed text not yet written: amber behind dark blue, unlike any written value.
const QColor TypedTextBackground(255, 224, 140);
const QColor TypedTextColour(0, 0, 139);

// Escape in the box: `undo` says whether it took the key.
class EscapeFilter final : public QObject {
public:
    EscapeFilter(std::function<bool()> undo, QObject* parent) : QObject(parent), undo_(std::move(undo)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
        return undo_();
    }

private:
    std::function<bool()> undo_;
};

} // namespace

ParameterEditorRow::ParameterEditorRow(const ParameterRow& row, const QString& name, RegisterWrite& write,
                                       QWidget* parent)
    : row_(row), write_(write), label_(new QLabel(mapText(row.caption), parent)),
      edit_(new QLineEdit(QStringLiteral("0"), parent)), bar_(new QScrollBar(Qt::Horizontal, parent))
{
    label_->setObjectName(QStringLiteral("Label") + name);
    label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit_->setObjectName(QStringLiteral("EditField") + name);
    bar_->setObjectName(QStringLiteral("ScrollBar") + name);
    bar_->setRange(0, row.max);
    bar_->setSingleStep(row.smallStep);
    bar_->setPageStep(row.largeStep);

    written_ = edit_->palette();
    escapeFilter_ = new EscapeFilter([this] { return restoreWrittenValue(); }, edit_);
    edit_->installEventFilter(escapeFilter_);

    QObject::connect(edit_, &QLineEdit::textChanged, edit_, [this] { onTextChanged(); });
    QObject::connect(edit_, &QLineEdit::editingFinished, edit_, [this] { commitTypedText(); });
    QObject::connect(bar_, &QScrollBar::valueChanged, bar_,
                     [this](int value) { runBarRule(row_, *this, value, write_); });
}

ParameterEditorRow::~ParameterEditorRow()
{
    delete escapeFilter_;
    QObject::disconnect(edit_, nullptr, edit_, nullptr);
    QObject::disconnect(bar_, nullptr, bar_, nullptr);
}

void ParameterEditorRow::showRegisterValue(int32_t value)
{
    restoreWrittenValue(); // a text still waiting gives way to the drive's value
    const int64_t magnitude = std::llabs(static_cast<int64_t>(value));
    bar_->setValue(static_cast<int>(std::min<int64_t>(magnitude, row_.max)));
}

void ParameterEditorRow::clear() { edit_->setText(QStringLiteral("0")); }

void ParameterEditorRow::setWriteEachKeystroke(bool on)
{
    if (on) commitTypedText();
    writeOnEnter_ = !on;
}

bool ParameterEditorRow::typedTextWaiting() const
{
    return edit_->isModified() && (writeOnEnter_ || !judgeEditorText(text(), row_.max));
}

// A text the user is typing counts as modified; one the program sets does not
// (setText clears the flag, so a bar move or a reload ends the waiting).
void ParameterEditorRow::onTextChanged()
{
    markWaiting(typedTextWaiting());
    if (typedTextWaiting()) return; // judged on Enter
    runTextRule(row_, *this);
}

void ParameterEditorRow::commitTypedText()
{
    if (!typedTextWaiting()) return;
    edit_->setModified(false);
    markWaiting(false);
    runTextRule(row_, *this);
    // What the drive got, also where the rule kept the text as typed; the
    // value held where the text had none.
    setText(std::to_string(bar_->value()));
}

bool ParameterEditorRow::restoreWrittenValue()
{
    if (!typedTextWaiting()) return false;
    setText(std::to_string(bar_->value())); // the bar holds the value written; nothing is written again
    return true;
}

void ParameterEditorRow::markWaiting(bool waiting)
{
    QPalette look = written_;
    if (waiting) {
        look.setColor(QPalette::Base, TypedTextBackground);
        look.setColor(QPalette::Text, TypedTextColour);
    }
    edit_->setPalette(look);
}

std::string ParameterEditorRow::text() const { return edit_->text().toStdString(); }

void ParameterEditorRow::setText(const std::string& text) { edit_->setText(QString::fromStdString(text)); }

int32_t ParameterEditorRow::barValue() const { return bar_->value(); }

void ParameterEditorRow::setBarValue(int32_t value) { bar_->setValue(value); }

} // namespace zephan
