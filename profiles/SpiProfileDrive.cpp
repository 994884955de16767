#include "profiles/SpiProfileDrive.h"

#include "drive/DriveRegisterMap.h"
#include "link/SpiLink.h"

namespace zephan {

int32_t SpiProfileDrive::readStatus()
{
    lastStatus_ = link_.read(axis_, RegStatus);
    return lastStatus_;
}

int32_t SpiProfileDrive::writeMove(int64_t steps)
{
    link_.write(axis_, RegMove, saturatedMove(steps));
    return readStatus();
}

int32_t SpiProfileDrive::readFollowingError() { return link_.read(axis_, RegFollowingError); }
int32_t SpiProfileDrive::readPosition() { return link_.read(axis_, RegPosition); }

} // namespace zephan
