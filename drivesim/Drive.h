#pragma once
// One simulated drive: its registers as the wire sees them, its EEPROM, the
// move buffer, the faults and command orders, and the servo loop running
// the motor model on the drive's own loop period.
#include <cstdint>

#include "drive/DriveRegisterMap.h"
#include "drivesim/DriveParameters.h"
#include "drivesim/MotorModel.h"
#include "drivesim/MoveBuffer.h"
#include "drivesim/Plant.h"
#include "drivesim/ServoLoop.h"

namespace drivesim {

// What a drive keeps across a power cycle, as a bench state file holds it.
struct DriveMemory {
    DriveParameters working;
    DriveParameters eeprom;
    int64_t position = 0;
    Plant plant; // what the drive turns: a bench option the state file keeps
};

struct DriveIdentity {
    int32_t model = 0;
    int32_t revision = 0;
    bool garbled = false; // answers register 56 with unrecognised codes
};

class Drive {
public:
    // How long a drive reset keeps the drive deaf and silent.
    static constexpr int64_t ResetPauseNs = 10'000'000;
    // The longest stretch of time caught up at once; beyond it time jumps.
    static constexpr int64_t MaxCatchUpNs = 1'000'000'000;
    // With no move and the shaft still for this long the drive stands and
    // falls back to IFall.
    static constexpr int64_t StandingAfterNs = 200'000'000;
    // The current held at its limit this long is an over-current condition.
    static constexpr int64_t OverCurrentAfterNs = 500'000'000;

    Drive(const DriveIdentity& identity, int64_t nowNs, const Plant& plant = {});

    // The supply a drive of this model runs on unless the plant sets one.
    static double ratedSupplyVolts(int32_t model) { return model == 6302 ? 48.0 : 24.0; }

    // Runs the servo loops that are due by `nowNs`.
    void advanceTo(int64_t nowNs);

    // False while a drive reset is in progress: the drive neither listens
    // nor drives the data-in line.
    bool answering() const { return now_ >= resetUntil_; }
    uint8_t statusByte() const;
    // A register as raw bits of its width; registers the drive does not
    // have, and write-only ones, read 0.
    uint32_t read(int32_t reg);
    // The drive restarts by itself, as on its reset order.
    void restart() { driveReset(); }
    // Takes a complete write; writes to read-only or unknown registers are
    // ignored.
    void write(int32_t reg, uint32_t bits);

    int64_t position() const;
    DriveMemory memory() const { return {params_, eeprom_, position(), plant_}; }
    // Takes up `memory`'s registers and position standing still: the
    // commanded position is the restored one, so no error jumps. The plant
    // is the one the drive was built with.
    void restore(const DriveMemory& memory);
    int64_t commandedPosition() const { return servo_.commanded(); }
    // Sets the commanded position for the next servo loop, past the move
    // buffer: a test signal fed straight into the position loop.
    void setCommanded(int64_t position) { servo_.shiftCommanded(position - servo_.commanded()); }
    // The following error of the last servo loop, unsaturated.
    int64_t followingError() const { return servo_.error(); }
    const Plant& plant() const { return plant_; }
    const MotorModel& motor() const { return motor_; }
    const DriveParameters& parameters() const { return params_; }
    const MoveBuffer& moveBuffer() const { return buffer_; }
    bool engaged() const;
    void setSupplyVolts(double volts) { supplyVolts_ = volts; }
    int64_t loopPeriodNs() const;

private:
    void runLoop(int64_t atNs);
    void updateConditions();
    uint8_t currentCounts() const; // registers 20 and 24
    void driveReset();
    void errorReset();
    void setPosition(int64_t position);

    DriveIdentity identity_;
    double voltsPerCount_;
    double ampsPerCount_;
    double ratedVolts_;
    double supplyVolts_;
    Plant plant_;

    DriveParameters eeprom_;
    DriveParameters params_;
    MoveBuffer buffer_;
    ServoLoop servo_;
    MotorModel motor_;

    int64_t now_;
    int64_t nextLoop_;
    int64_t resetUntil_ = 0;
    int64_t lastMotion_;
    int64_t limitingSince_ = -1;
    int64_t encoderOffset_ = 0;
    int64_t modelReads_ = 0;
    bool wasEngaged_ = true;

    uint8_t faults_ = uint8_t(zephan::FaultFlagsMask);
    uint8_t statusFlag_ = 0; // bit 7 of register 17 as the host last wrote it
    uint8_t peakCurrent_ = 0;
    uint16_t peakVoltage_ = 0;
    uint16_t peakErrorCW_ = 0;
    uint16_t peakErrorCCW_ = 0;
};

} // namespace drivesim
