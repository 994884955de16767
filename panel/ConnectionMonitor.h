#pragma once
#include <QString>

#include <cstdint>

namespace zephan {

class PanelView;
class Session;
class SpiLink;

// The poll of the selected axis and the status display it drives. Each tick
// reads the model register and classes it: no drive, a known model (reload
// the panel when due, then the live status) or a garbled answer, which is
// counted. It only ever reads from the drive. It stays beside the window:
// the session owns the poll's timing and lease, the monitor its display.
class ConnectionMonitor {
public:
    ConnectionMonitor(Session& session, PanelView& view);

    // One tick, reading through `link`: the tick's Poll lease.
    void poll(SpiLink& link);
    void showLoopInfo();

    int32_t commsErrorCount() const { return commsErrorCount_; }

private:
    void lostDrive(const QString& statusLine);
    void reload(SpiLink& link);
    void showLiveStatus(SpiLink& link);

    Session& session_;
    PanelView& view_;
    int32_t commsErrorCount_ = 0;
};

} // namespace zephan
