#pragma once

namespace zephan {

class PanelView;
class SpiLink;
class UserPrompt;
struct TuningContext;

// The drive maintenance commands of the main window, on the selected axis.
// None of them reads the drive. All but Reset Encoder slow the poll and set
// ReloadPending so the next poll identifies the drive and reloads the panel;
// a question answered with anything but OK leaves everything untouched.
class MaintenanceCommands {
public:
    MaintenanceCommands(TuningContext& context, SpiLink& link, UserPrompt& prompt, PanelView& view);

    void resetDrive();
    void resetEncoder();
    void resetErrors();
    void restoreDefaults();
    void saveEeprom();

private:
    TuningContext& context_;
    SpiLink& link_;
    UserPrompt& prompt_;
    PanelView& view_;
};

} // namespace zephan
