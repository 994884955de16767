#pragma once
// One editor row of the "EEPROM registers" frame: a right-aligned label, a
// text box and a horizontal scroll bar over one drive register, kept in step
// by the editor rules.
#include "drive/DriveRegisterMap.h"
#include "panel/EditorRules.h"

#include <QPalette>
#include <QString>

class QLabel;
class QObject;
class QLineEdit;
class QScrollBar;
class QWidget;

namespace zephan {

class RegisterWrite;

class ParameterEditorRow final : private EditorRowControls {
public:
    // name is the role in the control names: "Kp" gives EditFieldKp and ScrollBarKp.
    // The row's values go to the drive through `write`.
    ParameterEditorRow(const ParameterRow& row, const QString& name, RegisterWrite& write, QWidget* parent);
    // The widgets outlive the row (their parent deletes them later), and a
    // box losing the focus as it goes would still report to the row.
    ~ParameterEditorRow() override;

    const ParameterRow& row() const { return row_; }
    QLabel* label() const { return label_; }
    QLineEdit* editField() const { return edit_; }
    QScrollBar* scrollBar() const { return bar_; }

    // A register value read from the drive: the bar shows its magnitude, at
    // most the row's max (a 16-bit -32768, a Kd index above 15).
    void showRegisterValue(int32_t value);
    // The text to "0"; the bar follows.
    void clear();

    // Off (the default): a typed text waits, marked, until Enter or the box
    // losing focus judges and writes it once (the box then shows the value
    // written), or Escape puts the value written back. On: every keystroke
    // that changes the value writes it. Either way a typed text that holds no
    // value (an emptied box, letters) writes nothing: it waits, marked, and
    // Enter, leaving the box or Escape put the value written back. Turning the
    // option on applies a text still waiting. The scroll bar writes at once.
    void setWriteEachKeystroke(bool on);
    // A typed text waits for Enter: not yet judged or written.
    bool typedTextWaiting() const;

private:
    void onTextChanged();
    void commitTypedText();
    bool restoreWrittenValue(); // true when a waiting text was undone
    void markWaiting(bool waiting);

    std::string text() const override;
    void setText(const std::string& text) override;
    int32_t barValue() const override;
    void setBarValue(int32_t value) override;

    ParameterRow row_;
    RegisterWrite& write_;
    QLabel* label_;
    QLineEdit* edit_;
    QScrollBar* bar_;
    QObject* escapeFilter_ = nullptr;
    QPalette written_; // the box's look while its text is what the drive has
    bool writeOnEnter_ = true;
};

} // namespace zephan
