#pragma once
#include <QString>

#include <cstdint>

namespace zephan {

class PanelView;
class SpiLink;
struct TuningContext;

// The poll of the selected axis and the status display it drives. Each tick
// reads the model register and classes it: no drive, a known model (reload
// the panel when due, then the live status) or a garbled answer, which is
// counted. It only ever reads from the drive.
class ConnectionMonitor {
public:
    ConnectionMonitor(TuningContext& context, SpiLink& link, PanelView& view);

    void poll();
    void showLoopInfo();

    // Serving the profile runs: clear the peak errors; the staggered live
    // reads of a run (position on the 4th call, following error on the 8th,
    // the profile figures on the 12th).
    void rstCnt16();
    void refreshOnRun();

    int32_t commsErrorCount() const { return commsErrorCount_; }
    int runRefreshCount() const { return runRefreshCount_; }

private:
    void lostDrive(const QString& statusLine);
    void reload();
    void showLiveStatus();

    TuningContext& context_;
    SpiLink& link_;
    PanelView& view_;
    int32_t commsErrorCount_ = 0;
    int runRefreshCount_ = 0;
};

} // namespace zephan
