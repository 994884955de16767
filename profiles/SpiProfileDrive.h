#pragma once
#include "profiles/ProfileDrive.h"
#include "profiles/ProfileProbe.h"

#include <cstdint>

namespace zephan {

class SpiLink;

// The profile primitives on one axis: status read (register 17, kept as the
// last status) and move write (register 48, saturated, then a status read),
// and the reads a recording of the run takes. It lives on the run's thread;
// the run hands the last status back to the session at its end.
class SpiProfileDrive final : public ProfileDrive, public ProfileProbe {
public:
    SpiProfileDrive(int32_t axis, SpiLink& link) : axis_(axis), link_(link) {}
    int32_t readStatus() override;
    int32_t writeMove(int64_t steps) override;
    int32_t readFollowingError() override;
    int32_t readPosition() override;
    int32_t lastStatus() const { return lastStatus_; }

private:
    int32_t axis_;
    SpiLink& link_;
    int32_t lastStatus_ = 0;
};

} // namespace zephan
