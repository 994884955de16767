#pragma once
#include "ProfileDrive.h"
#include "ProfileProbe.h"

namespace zephan {

class SpiLink;
struct TuningContext;

// The profile primitives on the selected axis: status read (register 17,
// kept in LastStatus) and move write (register 48, saturated, then a status
// read), and the reads a recording of the run takes.
class SpiProfileDrive final : public ProfileDrive, public ProfileProbe {
public:
    SpiProfileDrive(TuningContext& context, SpiLink& link) : context_(context), link_(link) {}
    int32_t readStatus() override;
    int32_t writeMove(int64_t steps) override;
    int32_t readFollowingError() override;
    int32_t readPosition() override;

private:
    TuningContext& context_;
    SpiLink& link_;
};

} // namespace zephan
