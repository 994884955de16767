#include "freqrun/SpiSweepDrive.h"

#include "drive/DriveRegisterMap.h"
#include "link/SpiLink.h"

namespace zephan {

int32_t SpiSweepDrive::readStatus()
{
    lastStatus_ = link_.read(axis_, RegStatus);
    return lastStatus_;
}

int32_t SpiSweepDrive::writeMove(int64_t steps)
{
    link_.write(axis_, RegMove, saturatedMove(steps));
    return readStatus();
}

int32_t SpiSweepDrive::readFollowingError() { return link_.read(axis_, RegFollowingError); }
int32_t SpiSweepDrive::readPeakCurrent() { return link_.read(axis_, RegPeakCurrent); }
void SpiSweepDrive::clearPeakCurrent() { link_.write(axis_, RegPeakCurrent, 0); }

} // namespace zephan
