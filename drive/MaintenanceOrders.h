#pragma once
// The write orders of the drive maintenance commands, the same for every
// front end (the main window's buttons, the command-line tool). None reads
// the drive: the caller knows the command bits (`comndShadow`, register 28
// as last read) and the status byte as last read.
#include <cstdint>

namespace zephan {

class SpiLink;

// The reset order, carrying the other command bits as they are.
void orderDriveReset(SpiLink& link, int32_t axis, int32_t comndShadow);

// Clears the faults, the error-reset flag of the status byte and the peaks.
// Returns the status byte as written (`lastStatus` with the error-reset bit).
int32_t orderErrorReset(SpiLink& link, int32_t axis, int32_t comndShadow, int32_t lastStatus);

// The factory defaults written, saved to EEPROM, and the drive reset.
void orderFactoryDefaults(SpiLink& link, int32_t axis, int32_t comndShadow);

// The working registers saved to EEPROM.
void orderEepromSave(SpiLink& link, int32_t axis);

} // namespace zephan
