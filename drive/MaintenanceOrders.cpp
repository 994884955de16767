/*
 * Sends each maintenance command as a fixed run of register writes to one axis, reading nothing
 * back. Where the command register is written, its value is built from the caller's shadow, so the
 * shadow has to be current or older bits go to the drive.
 */
#include "drive/MaintenanceOrders.h"

#include "drive/DriveRegisterMap.h"
#include "link/SpiLink.h"

namespace zephan {

void orderDriveReset(SpiLink& link, int32_t axis, int32_t comndShadow)
{
    link.write(axis, RegComnd, comndShadow | ComndDriveResetBit);
}

int32_t orderErrorReset(SpiLink& link, int32_t axis, int32_t comndShadow, int32_t lastStatus)
{
    constexpr int32_t NoFault = FaultFlagsMask;
    const int32_t status = lastStatus | StatusErrorResetBit;
    link.write(axis, RegComnd, comndShadow | ComndErrorResetBit);
    link.write(axis, RegFaults, NoFault);
    link.write(axis, RegStatus, status);
    link.write(axis, RegPeakErrorCCW, 0);
    link.write(axis, RegPeakErrorCW, 0);
    link.write(axis, RegPeakVoltage, 0);
    link.write(axis, RegPeakCurrent, 0);
    // Puts the command register back to the shadow, which ends the error-reset order unless the
    // shadow carries that bit itself.
    link.write(axis, RegComnd, comndShadow);
    link.write(axis, RegFaults, NoFault);
    return status;
}

void orderFactoryDefaults(SpiLink& link, int32_t axis, int32_t comndShadow)
{
    for (const auto& d : FactoryDefaults) link.write(axis, d.reg, d.value);
    // The save copies the working registers, so the defaults must be in them first.
    orderEepromSave(link, axis);
    // The reset order carries the command bits the drive had before.
    orderDriveReset(link, axis, comndShadow);
}

void orderEepromSave(SpiLink& link, int32_t axis) { link.write(axis, RegEepromSave, SaveGuardWord); }

} // namespace zephan
