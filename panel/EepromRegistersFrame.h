#pragma once
// The "EEPROM registers" frame of the main window: eight editor rows for the
// servo parameters, eleven check boxes for bits of the configuration and
// command registers, and three selectors for the fields of the mode register.
// Every change the user makes goes to the drive at once, through the
// session's write path; nothing is written or asked while a reload is
// pending. The poll fills the frame under its lease and blanks it through the
// three public procedures.
#include "drive/DriveRegisterMap.h"
#include "drive/TuningSnapshot.h"
#include "panel/ModeRegisterPicks.h"

#include <QGroupBox>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;

namespace zephan {

class ParameterEditorRow;
class Session;
class SpiLink;
class UserPrompt;

class EepromRegistersFrame : public QGroupBox {
    Q_OBJECT
public:
    EepromRegistersFrame(Session& session, UserPrompt& prompt, std::function<void()> showLoopInfo,
                         QWidget* parent = nullptr);
    ~EepromRegistersFrame() override;

    // Reads registers 34, 36, 38, 25, 27, 26, 19, 46 through `link` (the
    // poll's lease) in turn, each right before its own scroll bar is set to
    // the value's magnitude.
    void reloadEditors(SpiLink& link);
    // Reads registers 21, 22 and 28 through `link`; sets the shadows, the
    // selectors and the check boxes from them.
    void loadDriveControls(SpiLink& link);
    // Selectors to no selection, editors to "0", check boxes unchecked.
    void clearDriveControls();
    // The gains and current limits in force as the editors know them (what
    // was last read from or written to the drive, not a typed text still
    // waiting for Enter); no drive access. The loop timing is the session's
    // and left at 0 here.
    TuningSnapshot tuningShown() const;

    // The editor rows write at every keystroke instead of on Enter (or focus
    // loss); see ParameterEditorRow.
    void setWriteEachKeystroke(bool on);

private:
    Session& session_;
    ModeRegisterPicks picks_;
    std::vector<std::unique_ptr<ParameterEditorRow>> rows_; // in reload order
    std::array<QCheckBox*, 8> configBoxes_{};               // B7..B0
    std::array<QCheckBox*, 3> comndBoxes_{};                // B7..B5
    QComboBox* mode_ = nullptr;
    QComboBox* interpol_ = nullptr;
    QComboBox* loopTime_ = nullptr;

    ParameterEditorRow& rowOf(int32_t reg) const;
    QCheckBox* makeBitBox(const RegisterBit& bit, const QString& name);
    template <size_t N>
    QComboBox* makeSelector(const std::array<std::string_view, N>& texts, const QString& name,
                            const ModeRegisterField& field);
};

} // namespace zephan
