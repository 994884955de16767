/*
 * Simulates a drive as a chain of servo loops at set times, with register accesses falling between
 * them. advanceTo() has to run before an access, because moves and resets are stamped with now_,
 * the time it last reached. A loop takes the next move once the previous one is done, runs the
 * servo, judges the faults and then steps the motor. Fault flags are active low: a set bit means
 * no fault, so masking a bit out raises that fault and disengages the motor.
 */
#include "drivesim/Drive.h"

#include <algorithm>
#include <cmath>

#include "drive/DriveRegisterMap.h"

namespace drivesim {

using namespace zephan;

namespace {

constexpr double MinSupplyVolts = 8.0;     // below: no motor supply
constexpr double OverVoltageFactor = 1.25; // of the rated supply
constexpr int64_t MaxSubstepNs = 125'000;
constexpr int64_t LoopTickNs = int64_t(LoopTickMicroseconds * 1000 + 0.5);

// The scales of a model the program knows; a model it gives none for
// measures as the first in its table.
const DriveModelInfo& scalesOf(int32_t model)
{
    const DriveModelInfo* info = findDriveModel(model);
    return info && info->voltsPerCount > 0 ? *info : DriveModels.front();
}

// Clamps instead of wrapping, so an error of 40000 reads as 32767 and not as a negative number.
uint16_t saturate16(int64_t v) { return uint16_t(std::clamp<int64_t>(v, -32768, 32767)); }
uint16_t magnitude16(int64_t v) { return uint16_t(std::min<int64_t>(v < 0 ? -v : v, 32767)); }

} // namespace

Drive::Drive(const DriveIdentity& identity, int64_t nowNs, const Plant& plant)
    : identity_(identity), voltsPerCount_(scalesOf(identity.model).voltsPerCount),
      ampsPerCount_(scalesOf(identity.model).ampsPerCount), ratedVolts_(ratedSupplyVolts(identity.model)),
      supplyVolts_(plant.supplyVolts.value_or(ratedVolts_)), plant_(plant), eeprom_(DriveParameters::factoryDefaults()),
      params_(eeprom_), motor_(plant), now_(nowNs), nextLoop_(nowNs), lastMotion_(nowNs)
{
    // The first loop falls one full period after the start; the period comes from the mode in
    // params_, which is already filled here.
    nextLoop_ += loopPeriodNs();
}

int64_t Drive::loopPeriodNs() const { return int64_t(LoopPeriodTicks(loopCode(params_.mode))) * LoopTickNs; }

int64_t Drive::position() const
{
    // Rounding down keeps every count equally wide; cutting toward zero would make count 0 cover
    // twice the travel of the others.
    const auto counts = int64_t(std::floor(motor_.encoderCount()));
    return ((params_.config & ConfigSwapEncoder) ? -counts : counts) + encoderOffset_;
}

void Drive::setPosition(int64_t position)
{
    // The offset and the commanded position move by the same amount, so the following error stays
    // as it was and the motor does not jump.
    const int64_t delta = position - this->position();
    encoderOffset_ += delta;
    servo_.shiftCommanded(delta);
}

void Drive::restore(const DriveMemory& memory)
{
    // The registers go in first, because position() depends on the encoder swap bit in config.
    params_ = memory.working;
    eeprom_ = memory.eeprom;
    setPosition(memory.position);
    servo_.holdAt(position());
}

bool Drive::engaged() const { return answering() && (faults_ & FaultFlagsMask) == FaultFlagsMask; }

void Drive::advanceTo(int64_t nowNs)
{
    // After a longer gap the older loops are dropped, not run: a gap of 3 s runs only the last
    // second.
    if (nowNs - nextLoop_ > MaxCatchUpNs) nextLoop_ = nowNs - MaxCatchUpNs;
    while (nextLoop_ <= nowNs) {
        // Set for each loop, so that a reset pause ending within the stretch lets the motor engage
        // at the right loop and not at the end.
        now_ = nextLoop_;
        runLoop(nextLoop_);
        nextLoop_ += loopPeriodNs();
    }
    now_ = nowNs;
}

void Drive::runLoop(int64_t atNs)
{
    if (servo_.segmentDone()) {
        if (auto move = buffer_.take(atNs)) {
            const int multiplier = std::max<int>(params_.stepMul, 1);
            servo_.startSegment(int64_t(*move) * multiplier, InterpolPoints(interpolCode(params_.mode)));
        }
    }
    if (!servo_.segmentDone() || !buffer_.empty() || motor_.speed() != 0.0) lastMotion_ = atNs;

    const double output = servo_.run(position(), params_);

    const bool tripEnabled = (params_.config & ConfigFollowingErrorTrip) != 0;
    const int64_t error = servo_.error();
    // The threshold is stored signed but means 0 to 65535, so the cast reads a stored -1 as 65535.
    // The error must exceed it; an equal one does not trip.
    if (tripEnabled && std::abs(error) > int64_t(uint16_t(params_.tripThreshold)))
        faults_ &= uint8_t(~FaultFollowingError);
    if (error > 0) peakErrorCW_ = std::max(peakErrorCW_, magnitude16(error));
    if (error < 0) peakErrorCCW_ = std::max(peakErrorCCW_, magnitude16(error));
    updateConditions();

    // Asked after the fault checks, so a fault found in this loop already cuts the motor in this
    // loop. The servo's dynamics are cleared on both changes, on and off.
    const bool on = engaged();
    if (on != wasEngaged_) servo_.clearDynamics();
    wasEngaged_ = on;

    const bool standing = atNs - lastMotion_ >= StandingAfterNs;
    const double limit = (standing ? params_.iFall : params_.iLim) * AmpsPerLimitCount;
    const double volts = output * supplyVolts_ * ((params_.config & ConfigSwapMotor) ? -1.0 : 1.0);

    const int64_t period = loopPeriodNs();
    // Rounds up so that no motor step is longer than MaxSubstepNs: a period of 300000 ns gives 3
    // steps of 100000 ns.
    const int64_t substeps = (period + MaxSubstepNs - 1) / MaxSubstepNs;
    const double dt = double(period) * 1e-9 / double(substeps);
    bool limiting = false;
    for (int64_t i = 0; i < substeps; ++i) {
        motor_.step(volts, limit, on, dt);
        limiting = limiting || motor_.limiting();
    }

    // One substep at the limit marks the whole loop, and one loop without any starts the count
    // again. Only an unbroken run of OverCurrentAfterNs raises the fault, which then stays until
    // it is cleared.
    if (!limiting) {
        limitingSince_ = -1;
    } else if (limitingSince_ < 0) {
        limitingSince_ = atNs;
    } else if (atNs - limitingSince_ >= OverCurrentAfterNs) {
        faults_ &= uint8_t(~FaultOverCurrent);
    }
    peakCurrent_ = std::max(peakCurrent_, currentCounts());
}

// Supply conditions hold as long as their cause: no write clears them.
void Drive::updateConditions()
{
    if (supplyVolts_ < MinSupplyVolts) faults_ &= uint8_t(~FaultNoMotorSupply);
    // A drive rated for 24 V faults above 30 V, one for 48 V above 60 V.
    if (supplyVolts_ > ratedVolts_ * OverVoltageFactor) faults_ &= uint8_t(~FaultOverVoltage);
    peakVoltage_ = std::max(peakVoltage_, uint16_t(std::lround(supplyVolts_ / voltsPerCount_)));
}

uint8_t Drive::currentCounts() const
{
    return uint8_t(std::min(std::lround(std::abs(motor_.current()) / ampsPerCount_), 255L));
}

uint8_t Drive::statusByte() const
{
    uint8_t status = statusFlag_;
    if (engaged()) status |= uint8_t(StatusEngagedBit);
    if (!servo_.segmentDone() || !buffer_.empty()) status |= uint8_t(StatusMovingBit);
    if (buffer_.hasRoom()) status |= uint8_t(MoveRoomBit);
    if ((faults_ & FaultFlagsMask) != FaultFlagsMask) status |= uint8_t(StatusFaultBit);
    return status;
}

uint32_t Drive::read(int32_t reg)
{
    uint32_t bits = 0;
    if (params_.get(reg, bits)) return bits;
    switch (reg) {
    case RegStatus:
        return statusByte();
    case RegRevision:
        return uint8_t(identity_.revision);
    case RegCurrent:
        return currentCounts();
    case RegFaults:
        return faults_;
    case RegPeakCurrent:
        return peakCurrent_;
    case RegFollowingError:
        return saturate16(servo_.error());
    case RegPeakErrorCW:
        return peakErrorCW_;
    case RegPeakErrorCCW:
        return peakErrorCCW_;
    case RegVoltage:
        return uint16_t(std::lround(supplyVolts_ / voltsPerCount_));
    case RegPeakVoltage:
        return peakVoltage_;
    case RegModel:
        // A garbled model 6302 reads 12604 and 12605 in turn: shifted up one bit, with the lowest
        // bit changing at each read.
        if (identity_.garbled) // as if every bit came one clock late
            return uint16_t((identity_.model << 1 | (modelReads_++ & 1)) & 0x7FFF);
        return uint16_t(identity_.model);
    case RegPosition:
        return uint32_t(position());
    default:
        return 0;
    }
}

void Drive::write(int32_t reg, uint32_t bits)
{
    switch (reg) {
    case RegStatus:
        statusFlag_ = uint8_t(bits & StatusErrorResetBit);
        return;
    case RegComnd:
        // A drive reset wins over everything else in the same write, since it reloads comnd from
        // EEPROM anyway. Otherwise the two order bits are stripped before storing, so they act
        // once and never read back.
        if (bits & ComndDriveResetBit) {
            driveReset();
            return;
        }
        params_.comnd = uint8_t(bits & ~uint32_t(ComndDriveResetBit | ComndErrorResetBit));
        if (bits & ComndErrorResetBit) errorReset();
        return;
    case RegFaults:
        faults_ = uint8_t(bits);
        // A host may write the flags as it likes, but a supply fault whose cause remains is raised
        // again at once.
        updateConditions();
        return;
    case RegPeakCurrent:
        peakCurrent_ = uint8_t(bits);
        return;
    case RegPeakErrorCW:
        peakErrorCW_ = uint16_t(bits);
        return;
    case RegPeakErrorCCW:
        peakErrorCCW_ = uint16_t(bits);
        return;
    case RegPeakVoltage:
        peakVoltage_ = uint16_t(bits);
        return;
    case RegMove:
        buffer_.push(int16_t(uint16_t(bits)), now_);
        return;
    case RegEncoderReset:
        setPosition(int32_t(bits));
        return;
    case RegEepromSave:
        // Any other word is ignored, which protects the EEPROM from a stray write.
        if (int32_t(bits) == SaveGuardWord) eeprom_ = params_.stored();
        return;
    default:
        params_.set(reg, bits);
        return;
    }
}

// A restart of the drive's firmware: parameters from EEPROM, buffer, faults,
// peaks and the position counter cleared, and a pause before it answers.
void Drive::driveReset()
{
    params_ = eeprom_;
    buffer_.clear();
    encoderOffset_ = 0;
    // With the offset at zero, position() gives the bare count, so its negative makes the position
    // 0: a count of 1200 gives an offset of -1200. The new parameters must be loaded by then, as
    // the swap bit sets the sign.
    encoderOffset_ = -position();
    servo_.restart(0);
    faults_ = uint8_t(FaultFlagsMask);
    statusFlag_ = 0;
    peakCurrent_ = 0;
    peakVoltage_ = 0;
    peakErrorCW_ = peakErrorCCW_ = 0;
    limitingSince_ = -1;
    resetUntil_ = now_ + ResetPauseNs;
    // Comes last because the lines above wiped the flags and the voltage peak; a supply fault that
    // still holds returns here, and the peak restarts from the present supply.
    updateConditions();
}

// Clears the fault flags whose cause is gone; with soft resume the motor
// takes up where it stands instead of running back to its target.
void Drive::errorReset()
{
    faults_ = uint8_t(faults_ | FaultFlagsMask);
    // Gives the current a full OverCurrentAfterNs at its limit before the fault can return.
    limitingSince_ = -1;
    updateConditions();
    if (params_.config & ConfigSoftResume) servo_.holdAt(position());
    servo_.clearDynamics();
}

} // namespace drivesim
