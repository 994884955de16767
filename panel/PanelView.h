#pragma once
#include "session/PollIntervals.h"

#include <QString>

namespace zephan {

class SpiLink;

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

// What the connection monitor needs of the main window: its status display
// and the parameter frame.
class PanelView {
public:
    virtual ~PanelView() = default;
    virtual void setStatusFrameShown(bool shown) = 0; // lblStatus shows while it is hidden
    virtual void setStatusFrameCaption(const QString& caption) = 0;
    virtual void setStatusLine(const QString& text) = 0; // lblStatus
    virtual void setStatusText(StatusLabel label, const QString& text) = 0;
    // Both read through `link`, the poll tick's lease.
    virtual void reloadEditors(SpiLink& link) = 0;     // reads each editor's register, sets its bar
    virtual void loadDriveControls(SpiLink& link) = 0; // reads 21, 22, 28 into selectors and check boxes
    virtual void clearDriveControls() = 0;
};

} // namespace zephan
