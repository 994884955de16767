/*
 * Goes past the feed to its link for registers the feed does not wrap, with the feed's own axis
 * each time.
 */
#include "freqrun/SpiSweepDrive.h"

#include "drive/DriveRegisterMap.h"
#include "link/SpiLink.h"

namespace zephan {

int32_t SpiSweepDrive::readPeakCurrent() { return feed_.link().read(feed_.axis(), RegPeakCurrent); }
void SpiSweepDrive::clearPeakCurrent() { feed_.link().write(feed_.axis(), RegPeakCurrent, 0); }
int32_t SpiSweepDrive::readRegister(int32_t reg) { return feed_.link().read(feed_.axis(), reg); }

} // namespace zephan
