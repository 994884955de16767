#pragma once
// What a frequency sweep needs of the drive: the status byte (register 17),
// the move write (register 48, followed at once by a status read) and the
// following error (register 40), the peak current (register 24) that
// bounds each point's amplitude, and the registers read to watch the drive
// while it streams (freqresp/SweepWatch.h).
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
    // A register read outside the stream: the model, the fault flags and
    // the working registers that make the loop.
    virtual int32_t readRegister(int32_t reg) = 0;
};

} // namespace zephan::freqresp
