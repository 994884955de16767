#pragma once
// What every run that feeds an axis's move buffer does on the link, the
// profiles and the frequency sweep alike: status reads (register 17, kept as
// the last status), moves (register 48, saturated, then a status read, whose
// room bit says whether the buffer takes another) and following error reads
// (register 40). It lives on the run's thread; the run hands the last status
// back to the session at its end.
#include <cstdint>

namespace zephan {

class SpiLink;

class AxisFeed {
public:
    AxisFeed(int32_t axis, SpiLink& link) : axis_(axis), link_(link) {}

    int32_t readStatus();
    int32_t writeMove(int64_t steps);
    int32_t readFollowingError();
    int32_t lastStatus() const { return lastStatus_; }

    int32_t axis() const { return axis_; }
    SpiLink& link() const { return link_; }

private:
    int32_t axis_;
    SpiLink& link_;
    int32_t lastStatus_ = 0;
};

} // namespace zephan
