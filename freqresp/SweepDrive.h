#pragma once
// What a frequency sweep needs of the drive: the status byte (register 17),
// the move write (register 48, followed at once by a status read) and the
// following error (register 40), and the peak current (register 24) that
// bounds each point's amplitude.
#include <cstdint>

namespace zephan::freqresp {

class SweepDrive {
public:
    virtual ~SweepDrive() = default;
    virtual int32_t readStatus() = 0;
    // Writes the move, saturated to the register's range, and returns the
    // status byte read right after it.
    virtual int32_t writeMove(int64_t steps) = 0;
    virtual int32_t readFollowingError() = 0;
    virtual int32_t readPeakCurrent() = 0;
    virtual void clearPeakCurrent() = 0;
};

} // namespace zephan::freqresp
