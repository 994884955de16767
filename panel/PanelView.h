#pragma once
#include <QString>

namespace zephan {

// The poll runs every 100 ms while a drive answers and every 1000 ms otherwise.
inline constexpr int PollIntervalConnectedMs = 100;
inline constexpr int PollIntervalSlowMs = 1000;

// The labels of the status frame.
enum class StatusLabel {
    Position,       // lblDRO
    Faults,         // lblStatus0
    FollowingError, // lblStatus1
    PeakErrorCW,    // lblStatus2
    PeakErrorCCW,   // lblStatus3
    Current,        // lblStatus4
    PeakCurrent,    // lblStatus5
    Voltage,        // lblStatus6
    PeakVoltage,    // lblStatus7
    CommsErrors,    // lblStatus8
    EffectiveLoop,  // lblStatus9
    SpiBuffer,      // lblStatus10
};

// What the connection monitor and the maintenance commands need of the main
// window: its poll timer, its status display and the parameter frame.
class PanelView {
public:
    virtual ~PanelView() = default;
    virtual void setPollInterval(int ms) = 0;
    virtual void setStatusFrameShown(bool shown) = 0;       // lblStatus shows while it is hidden
    virtual void setStatusFrameCaption(const QString& caption) = 0;
    virtual void setStatusLine(const QString& text) = 0;     // lblStatus
    virtual void setStatusText(StatusLabel label, const QString& text) = 0;
    virtual void reloadEditors() = 0;       // reads each editor's register, sets its bar
    virtual void loadDriveControls() = 0;   // reads 21, 22, 28 into selectors and check boxes
    virtual void clearDriveControls() = 0;
    virtual void refreshProfileInfo() = 0;  // the open test profile window's figures
};

} // namespace zephan
