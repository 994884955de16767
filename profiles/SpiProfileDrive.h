#pragma once
#include "drive/AxisFeed.h"
#include "profiles/ProfileDrive.h"
#include "profiles/ProfileProbe.h"

#include <cstdint>

namespace zephan {

class SpiLink;

// The profile primitives on one axis: the feed's status reads and moves, and
// the reads a recording of the run takes (following error, and position,
// register 72). It lives on the run's thread.
class SpiProfileDrive final : public ProfileDrive, public ProfileProbe {
public:
    SpiProfileDrive(int32_t axis, SpiLink& link) : feed_(axis, link) {}
    int32_t readStatus() override { return feed_.readStatus(); }
    int32_t writeMove(int64_t steps) override { return feed_.writeMove(steps); }
    int32_t readFollowingError() override { return feed_.readFollowingError(); }
    int32_t readPosition() override;
    int32_t lastStatus() const { return feed_.lastStatus(); }

private:
    AxisFeed feed_;
};

} // namespace zephan
