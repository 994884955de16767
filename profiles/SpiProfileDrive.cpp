/*
 * Adds the position read, over the link the feed already uses.
 */
#include "profiles/SpiProfileDrive.h"

#include "drive/DriveRegisterMap.h"
#include "link/SpiLink.h"

namespace zephan {

int32_t SpiProfileDrive::readPosition() { return feed_.link().read(feed_.axis(), RegPosition); }

} // namespace zephan
