#pragma once
#include <QString>

#include <cstdint>

namespace zephan {

class Session;
class UserPrompt;

// The drive maintenance commands of the main window, on the selected axis.
// None of them reads the drive. All but Reset Encoder slow the poll and ask
// the session for a reload, so the next poll identifies the drive and reloads
// the panel; a question answered with anything but OK leaves everything
// untouched. Save EEPROM and Restore Defaults refuse, before any question,
// when the last poll found no drive. Each holds the lease for its whole length, questions included:
// a poll tick that falls in a question is skipped, none comes between the
// question and the writes, and a run's start while a question is open is
// refused (its window says the link is busy).
class MaintenanceCommands {
public:
    MaintenanceCommands(Session& session, UserPrompt& prompt);

    // Reset Drive: the reset order to the selected axis, after the question
    // whether to discard the unsaved changes it holds.
    void resetDrive();
    // The axis selection: `axis` becomes the selected one and gets the reset
    // order, after the same question. False when the link is busy or the
    // answer is No: the selection stays as it was.
    bool selectAxis(int32_t axis);
    void resetEncoder();
    void resetErrors();
    void restoreDefaults();
    void saveEeprom();

private:
    bool resetAfterQuestion(int32_t axis, bool select);

    Session& session_;
    UserPrompt& prompt_;
};

// The first question of Restore Defaults: what it overwrites on `axis`,
// the tuning in EEPROM and, when `unsaved`, the changes not yet saved.
QString restoreDefaultsQuestion(int32_t axis, bool unsaved);

} // namespace zephan
