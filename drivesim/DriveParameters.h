#pragma once
// The parameter registers a drive keeps in its EEPROM, as one record: the
// working set the drive runs with and the stored image share this shape.
#include <cstdint>

namespace drivesim {

struct DriveParameters {
    uint8_t stepMul = 0;
    uint8_t mode = 0;
    uint8_t config = 0;
    uint8_t kdIndex = 0;
    uint8_t iFall = 0;
    uint8_t iLim = 0;
    uint8_t comnd = 0; // only the stored bits (B5-B7) live in EEPROM
    int16_t kp = 0;
    int16_t ki = 0;
    int16_t kd = 0;
    int16_t tripThreshold = 0;

    static DriveParameters factoryDefaults();

    // Sets the field of a parameter register from the bits of a write;
    // false when `reg` is no parameter register.
    bool set(int32_t reg, uint32_t bits);
    // The register's value as raw bits of its width; false when `reg` is no
    // parameter register.
    bool get(int32_t reg, uint32_t& bits) const;

    // The copy the EEPROM keeps of this working set.
    DriveParameters stored() const;
};

} // namespace drivesim
