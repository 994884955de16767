#pragma once
#include "freqresp/SweepDrive.h"

#include <cstdint>

namespace zephan {

class SpiLink;

// The sweep's primitives on one axis over the run's link: status (register
// 17, kept as the last status), the move (register 48, saturated, then a
// status read), the following error (register 40) and the peak current
// (register 24, cleared by writing 0). It lives on the run's thread.
class SpiSweepDrive final : public freqresp::SweepDrive {
public:
    SpiSweepDrive(int32_t axis, SpiLink& link) : axis_(axis), link_(link) {}
    int32_t readStatus() override;
    int32_t writeMove(int64_t steps) override;
    int32_t readFollowingError() override;
    int32_t readPeakCurrent() override;
    void clearPeakCurrent() override;
    int32_t lastStatus() const { return lastStatus_; }

private:
    int32_t axis_;
    SpiLink& link_;
    int32_t lastStatus_ = 0;
};

} // namespace zephan
