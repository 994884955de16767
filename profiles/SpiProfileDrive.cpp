#include "SpiProfileDrive.h"

#include "DriveRegisterMap.h"
#include "SpiLink.h"
#include "TuningContext.h"

namespace zephan {

int32_t SpiProfileDrive::readStatus()
{
    context_.LastStatus = link_.read(context_.CurrentAxis, RegStatus);
    return context_.LastStatus;
}

int32_t SpiProfileDrive::writeMove(int64_t steps)
{
    link_.write(context_.CurrentAxis, RegMove, saturatedMove(steps));
    return readStatus();
}

int32_t SpiProfileDrive::readFollowingError() { return link_.read(context_.CurrentAxis, RegFollowingError); }
int32_t SpiProfileDrive::readPosition() { return link_.read(context_.CurrentAxis, RegPosition); }

} // namespace zephan
