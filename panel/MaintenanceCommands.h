#pragma once

namespace zephan {

class Session;
class UserPrompt;

// The drive maintenance commands of the main window, on the selected axis.
// None of them reads the drive. All but Reset Encoder slow the poll and ask
// the session for a reload, so the next poll identifies the drive and reloads
// the panel; a question answered with anything but OK leaves everything
// untouched. Each holds the link for its whole length, questions included,
// so no poll tick falls between its question and its writes.
class MaintenanceCommands {
public:
    MaintenanceCommands(Session& session, UserPrompt& prompt);

    void resetDrive();
    void resetEncoder();
    void resetErrors();
    void restoreDefaults();
    void saveEeprom();

private:
    Session& session_;
    UserPrompt& prompt_;
};

} // namespace zephan
