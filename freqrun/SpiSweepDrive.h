#pragma once
#include "drive/AxisFeed.h"
#include "freqresp/SweepDrive.h"

#include <cstdint>

namespace zephan {

class SpiLink;

// The sweep's primitives on one axis over the run's link: the feed's status,
// moves and following error, and the peak current (register 24, cleared by
// writing 0), and the registers the sweep watches. It lives on the run's thread.
class SpiSweepDrive final : public freqresp::SweepDrive {
public:
    SpiSweepDrive(int32_t axis, SpiLink& link) : feed_(axis, link) {}
    int32_t readStatus() override { return feed_.readStatus(); }
    int32_t writeMove(int64_t steps) override { return feed_.writeMove(steps); }
    int32_t readFollowingError() override { return feed_.readFollowingError(); }
    int32_t readPeakCurrent() override;
    void clearPeakCurrent() override;
    int32_t readRegister(int32_t reg) override;
    int32_t lastStatus() const { return feed_.lastStatus(); }

private:
    AxisFeed feed_;
};

} // namespace zephan
