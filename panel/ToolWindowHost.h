#pragma once

namespace zephan {

// What the step response and test profile windows need of the main window:
// suspending and resuming its poll, and the two procedures that serve the
// profile runs. fmMain implements it; tool window tests use a fake.
class ToolWindowHost {
public:
    virtual ~ToolWindowHost() = default;
    virtual void stopPoll() = 0;      // Timer1 disabled
    virtual void startPoll() = 0;     // Timer1 enabled, interval kept
    virtual void RSTcnt16() = 0;      // clear the peak errors and their labels
    virtual void RefreshOnRun() = 0;  // staggered live reads during a run
};

} // namespace zephan
