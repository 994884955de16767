/*
 * Maps register numbers to the fields of a parameter record, in both directions. set() and get()
 * must list the same registers: Drive tries get() first on a read and passes writes it does not
 * handle itself to set(), so a false answer is how other registers are told apart. stored() makes
 * the EEPROM copy, which a drive reset later loads as the working set.
 */
#include "drivesim/DriveParameters.h"

#include "drive/DriveRegisterMap.h"

namespace drivesim {

using namespace zephan;

DriveParameters DriveParameters::factoryDefaults()
{
    DriveParameters p;
    for (const auto& [reg, value] : FactoryDefaults) p.set(reg, uint32_t(value));
    // Masked like a real save, so a new drive starts with the same kind of image that a save would
    // leave.
    return p.stored();
}

bool DriveParameters::set(int32_t reg, uint32_t bits)
{
    // Bits above the register's width are dropped: 0x1FF sets a byte register to 255.
    const auto byte = uint8_t(bits);
    const auto word = int16_t(uint16_t(bits));
    switch (reg) {
    case RegStepMul:
        stepMul = byte;
        return true;
    case RegMode:
        mode = byte;
        return true;
    case RegConfig:
        config = byte;
        return true;
    case RegKdi:
        kdIndex = byte;
        return true;
    case RegIFall:
        iFall = byte;
        return true;
    case RegILim:
        iLim = byte;
        return true;
    case RegComnd:
        comnd = byte;
        return true;
    case RegKp:
        kp = word;
        return true;
    case RegKi:
        ki = word;
        return true;
    case RegKd:
        kd = word;
        return true;
    case RegCnt16Off:
        tripThreshold = word;
        return true;
    default:
        return false;
    }
}

bool DriveParameters::get(int32_t reg, uint32_t& bits) const
{
    switch (reg) {
    case RegStepMul:
        bits = stepMul;
        return true;
    case RegMode:
        bits = mode;
        return true;
    case RegConfig:
        bits = config;
        return true;
    case RegKdi:
        bits = kdIndex;
        return true;
    case RegIFall:
        bits = iFall;
        return true;
    case RegILim:
        bits = iLim;
        return true;
    case RegComnd:
        bits = comnd;
        return true;
    case RegKp:
        // The cast to unsigned stops sign extension: -2 gives 65534, not 0xFFFFFFFE.
        bits = uint16_t(kp);
        return true;
    case RegKi:
        bits = uint16_t(ki);
        return true;
    case RegKd:
        bits = uint16_t(kd);
        return true;
    case RegCnt16Off:
        bits = uint16_t(tripThreshold);
        return true;
    default:
        return false;
    }
}

DriveParameters DriveParameters::stored() const
{
    DriveParameters p = *this;
    p.comnd &= uint8_t(comndParameterMask());
    return p;
}

} // namespace drivesim
