/*
 * Each move is followed by a status read, which refreshes lastStatus_.
 */
#include "drive/AxisFeed.h"

#include "drive/DriveRegisterMap.h"
#include "link/SpiLink.h"

namespace zephan {

int32_t AxisFeed::readStatus()
{
    lastStatus_ = link_.read(axis_, RegStatus);
    return lastStatus_;
}

int32_t AxisFeed::writeMove(int64_t steps)
{
    // 40000 goes out as 32767, since its low 16 bits mean -25536.
    link_.write(axis_, RegMove, saturatedMove(steps));
    return readStatus();
}

int32_t AxisFeed::readFollowingError() { return link_.read(axis_, RegFollowingError); }

} // namespace zephan
