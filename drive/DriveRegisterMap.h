#pragma once
// The one definition of the drive's registers as the program and the virtual
// drive use them: numbers, widths, bit fields, captions, condition texts, the
// model table with its scales, the factory defaults and the save guard word.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#ifndef ZEPHAN_SAVE_GUARD_WORD
#error "ZEPHAN_SAVE_GUARD_WORD comes from the build (CMake cache setting)"
#endif

namespace zephan {

// ---- register numbers ------------------------------------------------------
inline constexpr int32_t RegStatus = 17;
inline constexpr int32_t RegRevision = 18;
inline constexpr int32_t RegStepMul = 19;
inline constexpr int32_t RegCurrent = 20;
inline constexpr int32_t RegMode = 21;
inline constexpr int32_t RegConfig = 22;
inline constexpr int32_t RegFaults = 23;
inline constexpr int32_t RegPeakCurrent = 24;
inline constexpr int32_t RegKdi = 25;
inline constexpr int32_t RegIFall = 26;
inline constexpr int32_t RegILim = 27;
inline constexpr int32_t RegComnd = 28;
inline constexpr int32_t RegKp = 34;
inline constexpr int32_t RegKi = 36;
inline constexpr int32_t RegKd = 38;
inline constexpr int32_t RegFollowingError = 40;
inline constexpr int32_t RegPeakErrorCW = 42;
inline constexpr int32_t RegPeakErrorCCW = 44;
inline constexpr int32_t RegCnt16Off = 46;
inline constexpr int32_t RegMove = 48;
inline constexpr int32_t RegVoltage = 50;
inline constexpr int32_t RegPeakVoltage = 52;
inline constexpr int32_t RegModel = 56;
inline constexpr int32_t RegEncoderReset = 68;
inline constexpr int32_t RegPosition = 72;
inline constexpr int32_t RegEepromSave = 84;

// ---- widths ------------------------------------------------------------------
// The register number alone fixes the width of a transfer.
enum class RegisterWidth { None = 0, Bits8 = 8, Bits16 = 16, Bits32 = 32 };

constexpr RegisterWidth registerWidth(int32_t reg)
{
    if (reg >= 64 && reg <= 127) return RegisterWidth::Bits32;
    if (reg >= 32 && reg <= 63) return RegisterWidth::Bits16;
    if (reg >= 16 && reg <= 31) return RegisterWidth::Bits8;
    return RegisterWidth::None;
}

// ---- register 17: status byte ----------------------------------------------
inline constexpr int32_t MoveRoomBit = 8; // move buffer accepts another move
inline constexpr int32_t StatusErrorResetBit = 128;
// Set by the drive, not interpreted by the program: the motor is under
// control, a move is under way, a fault flag is down.
inline constexpr int32_t StatusEngagedBit = 1;
inline constexpr int32_t StatusMovingBit = 2;
inline constexpr int32_t StatusFaultBit = 16;

constexpr bool hasMoveRoom(int32_t status) { return (status & MoveRoomBit) == MoveRoomBit; }

// ---- register 21: mode, servo loop time code, SPI interpolation code -------
inline constexpr int32_t ModeFieldMask = 0xC0;
inline constexpr int32_t ModeKeepMask = 0x3F;
inline constexpr int32_t LoopCodeMask = 0x38;
inline constexpr int32_t LoopCodeKeepMask = 0xC7;
inline constexpr int32_t InterpolCodeMask = 0x07;
inline constexpr int32_t InterpolCodeKeepMask = 0xF8;

inline constexpr int32_t ModeStepDir = 0x00;
inline constexpr int32_t ModeSpiMaster = 0x80;
// Bit 7 is "SPI only", bit 6 "slave": the slave code is both bits.
inline constexpr int32_t ModeSpiSlave = 0xC0;

constexpr int32_t modeBits(int32_t reg21) { return reg21 & ModeFieldMask; }
constexpr int32_t loopCode(int32_t reg21) { return (reg21 & LoopCodeMask) >> 3; }
constexpr int32_t interpolCode(int32_t reg21) { return reg21 & InterpolCodeMask; }
constexpr int32_t withModeBits(int32_t reg21, int32_t bits) { return (reg21 & ModeKeepMask) | (bits & ModeFieldMask); }
constexpr int32_t withLoopCode(int32_t reg21, int32_t code) { return (reg21 & LoopCodeKeepMask) | ((code & 7) << 3); }
constexpr int32_t withInterpolCode(int32_t reg21, int32_t code) { return (reg21 & InterpolCodeKeepMask) | (code & 7); }

// Mode selector entries, in order; the entry a register 21 value shows.
inline constexpr std::array<std::string_view, 3> ModeTexts = {"Step&Dir with SPI", "SPI only - Master",
                                                              "SPI only - Slave"};
inline constexpr std::array<int32_t, 3> ModeEntryBits = {ModeStepDir, ModeSpiMaster, ModeSpiSlave};

constexpr int modeEntry(int32_t reg21)
{
    switch (modeBits(reg21)) {
    case ModeSpiMaster:
        return 1;
    case ModeSpiSlave:
        return 2;
    default:
        return 0; // 00 and the remaining code 01
    }
}

// Servo loop period in ticks of 0.2 us: 625 x 2^c, but 65536 for code 7.
constexpr int32_t LoopPeriodTicks(int32_t code)
{
    code &= 7;
    return code == 7 ? 65536 : 625 << code;
}
constexpr int32_t InterpolPoints(int32_t code) { return 1 << (code & 7); }

inline constexpr std::array<std::string_view, 8> LoopTimeTexts = {"125 us", "250 us", "500us", "1 ms",
                                                                  "2 ms",   "4 ms",   "8 ms",  "13.1072 ms"};
inline constexpr std::array<std::string_view, 8> InterpolTexts = {"1 point",   "2 points",  "4 points",  "8 points",
                                                                  "16 points", "32 points", "64 points", "128 points"};

// What each field of register 21 sets, for the selectors' tooltips.
struct ModeRegisterField {
    int32_t mask;
    std::string_view meaning;
};
inline constexpr ModeRegisterField ModeField = {ModeFieldMask, "operating mode"};
inline constexpr ModeRegisterField LoopTimeField = {
    LoopCodeMask, "servo loop period code c, 625 x 2^c ticks of 0.2 us (code 7: 65536 ticks)"};
inline constexpr ModeRegisterField InterpolField = {InterpolCodeMask, "SPI interpolation code c, 2^c points per move"};

inline constexpr double LoopTickMicroseconds = 0.2; // one LoopPeriodTicks tick
inline constexpr double LoopTickSeconds = LoopTickMicroseconds * 1e-6;
// One move's time on the drive: the servo loop period times its points.
constexpr double EffectiveLoopMs(int32_t loopPeriodTicks, int32_t interpolPoints)
{
    return loopPeriodTicks * LoopTickSeconds * interpolPoints * 1e3;
}
inline constexpr int MoveBufferEntries = 16;

// ---- the drive's position loop ------------------------------------------------
// The PID sum Kp e + Ki I + Kd D that asks for the full supply voltage.
inline constexpr double PidOutputFullScale = 98304.0;
// The derivative is the change of the error over Kd index + 1 loops; the
// index counts up to this.
inline constexpr int32_t MaxKdIndex = 15;
constexpr int32_t derivativeSpanLoops(int32_t kdIndex)
{
    return (kdIndex < 0 ? 0 : kdIndex > MaxKdIndex ? MaxKdIndex : kdIndex) + 1;
}

// ---- register 48: move of one effective loop ---------------------------------
// The link sends the low 16 bits, so every move is saturated first: a larger
// steps value must never wrap into a move the other way.
inline constexpr int32_t MoveStepsLimit = 32767;

constexpr int32_t saturatedMove(int64_t steps)
{
    return static_cast<int32_t>(steps > MoveStepsLimit    ? MoveStepsLimit
                                : steps < -MoveStepsLimit ? -MoveStepsLimit
                                                          : steps);
}

// ---- check box bits of registers 22 and 28 ---------------------------------
struct RegisterBit {
    int32_t reg;
    int32_t mask;
    std::string_view caption;
    std::string_view tooltip;
};

inline constexpr int32_t ConfigSwapMotor = 128;
inline constexpr int32_t ConfigSwapEncoder = 64;
inline constexpr int32_t ConfigSoftResume = 4;
inline constexpr int32_t ConfigFollowingErrorTrip = 2;

// Register 22 bits B7..B0, in the panel's top-to-bottom order.
inline constexpr std::array<RegisterBit, 8> ConfigBits = {{
    {RegConfig, ConfigSwapMotor, "Swap Motor", {}},
    {RegConfig, ConfigSwapEncoder, "Swap Encoder", {}},
    {RegConfig, 32, "Swap Index", {}},
    {RegConfig, 16, "Encoder 4Q/1Q", {}},
    {RegConfig, 8, "Enable Encoder", {}},
    {RegConfig, ConfigSoftResume, "Enable Soft Resume", {}},
    {RegConfig, ConfigFollowingErrorTrip, "Enable Following Error Trip", {}}, // [6], enables register 46
    {RegConfig, 1, "Enable Encoder Fault Trip", {}},
}};

// Register 28 bits with a check box, B7..B5.
inline constexpr std::array<RegisterBit, 3> ComndBits = {{
    {RegComnd, 128, "Enable Limit s/w - motor hold", {}},
    {RegComnd, 64, "Enable Limit s/w - motor off", {}},
    {RegComnd, 32, "Enable Error signal - ERR/Dout ", "Use this flag only in Step&Dir mode!"},
}};
inline constexpr int32_t ComndErrorResetBit = 4; // B2
inline constexpr int32_t ComndDriveResetBit = 8; // B3

// The bits of register 28 that are parameters, kept in EEPROM: those with a
// check box; the others are orders or volatile.
constexpr int32_t comndParameterMask()
{
    int32_t mask = 0;
    for (const RegisterBit& bit : ComndBits) mask |= bit.mask;
    return mask;
}

// ---- register 23: fault flags (a clear bit reports the condition) ------------
inline constexpr int32_t FaultFlagsMask = 31;
inline constexpr int32_t FaultNoMotorSupply = 1;
inline constexpr int32_t FaultFollowingError = 2;
inline constexpr int32_t FaultEncoder = 4;
inline constexpr int32_t FaultOverCurrent = 8;
inline constexpr int32_t FaultOverVoltage = 16;

inline constexpr std::array<std::string_view, 5> FaultConditionTexts = {
    " No Motor Supply, ", " Following Error trip, ", " Encoder fault trip, ", " Over-Current condition, ",
    " Over-Voltage trip,"};

// ---- registers 26 and 27: current limits ---------------------------------------
// They count the motor current in steps of this many amperes.
inline constexpr double AmpsPerLimitCount = 0.2;

// ---- register 56: drive models ----------------------------------------------
struct DriveModelInfo {
    int32_t code;
    double voltsPerCount;
    double ampsPerCount;
};

inline constexpr std::array<DriveModelInfo, 4> DriveModels = {{
    {6301, 0.11, 0.2},
    {6302, 0.23, 0.2},
    {6303, 0.11, 0.2},
    {6304, 0.0, 0.0},
}};

enum class ModelClass { NoDrive, KnownModel, Unrecognised };

constexpr const DriveModelInfo* findDriveModel(int32_t code)
{
    for (const auto& m : DriveModels)
        if (m.code == code) return &m;
    return nullptr;
}

constexpr ModelClass classifyModel(int32_t reg56)
{
    if (reg56 == 0 || reg56 == -1) return ModelClass::NoDrive;
    return findDriveModel(reg56) ? ModelClass::KnownModel : ModelClass::Unrecognised;
}

// ---- parameter editors ---------------------------------------------------------

struct ParameterRow {
    std::string_view caption;
    int32_t reg;
    int32_t max;
    int32_t smallStep;
    int32_t largeStep;
    std::string_view unit = {}; // what one count is; none for a plain number
    double unitPerCount = 0.0;  // 0: the count itself is the unit
};

inline constexpr std::array<ParameterRow, 8> ParameterRows = {{
    {"Kp", RegKp, 32767, 25, 250},
    {"Ki", RegKi, 32767, 5, 50},
    {"Kd", RegKd, 32767, 25, 250},
    {"Kd Index", RegKdi, 15, 1, 1},
    {"Current Limit [*0.2A]", RegILim, 255, 1, 1, "A", AmpsPerLimitCount},
    {"Current FallBack [*0.2A]", RegIFall, 255, 1, 1, "A", AmpsPerLimitCount},
    {"Step Multiplier", RegStepMul, 255, 1, 1},
    {"Following Error Trip", RegCnt16Off, 32767, 25, 1000, "position counts"},
}};

// A parameter that acts only while a check box's bit enables it: the two
// controls name each other.
struct EnabledParameter {
    int32_t reg;          // the parameter's register, an editor row's
    RegisterBit enabling; // the check box's bit
};
inline constexpr std::array<EnabledParameter, 1> EnabledParameters = {{
    {RegCnt16Off, ConfigBits[6]}, // the trip threshold and "Enable Following Error Trip"
}};

static_assert(EnabledParameters[0].enabling.mask == ConfigFollowingErrorTrip);

constexpr const EnabledParameter* enabledParameterOf(int32_t reg)
{
    for (const auto& e : EnabledParameters)
        if (e.reg == reg) return &e;
    return nullptr;
}

constexpr const EnabledParameter* enabledBy(const RegisterBit& bit)
{
    for (const auto& e : EnabledParameters)
        if (e.enabling.reg == bit.reg && e.enabling.mask == bit.mask) return &e;
    return nullptr;
}

constexpr const ParameterRow* parameterRowOf(int32_t reg)
{
    for (const auto& row : ParameterRows)
        if (row.reg == reg) return &row;
    return nullptr;
}

// ---- factory defaults, in the order they are written --------------------------
struct RegisterValue {
    int32_t reg;
    int32_t value;
};

inline constexpr std::array<RegisterValue, 11> FactoryDefaults = {{
    {RegKp, 100},
    {RegKi, 0},
    {RegKd, 0},
    {RegCnt16Off, 1000},
    {RegStepMul, 1},
    {RegKdi, 3},
    {RegIFall, 2},
    {RegILim, 5},
    {RegMode, 26},
    {RegConfig, 28},
    {RegComnd, 0},
}};

constexpr int32_t factoryDefault(int32_t reg)
{
    for (const auto& d : FactoryDefaults)
        if (d.reg == reg) return d.value;
    return 0;
}

// ---- EEPROM save ---------------------------------------------------------------
inline constexpr int32_t SaveGuardWord = static_cast<int32_t>(static_cast<uint32_t>(ZEPHAN_SAVE_GUARD_WORD));

// ---- registers by name, for command lines and parameter files -----------------

struct RegisterName {
    std::string_view name;
    int32_t reg;
};

inline constexpr std::array<RegisterName, 26> RegisterNames = {{
    {"Status", RegStatus},
    {"Revision", RegRevision},
    {"StepMultiplier", RegStepMul},
    {"Current", RegCurrent},
    {"Mode", RegMode},
    {"Config", RegConfig},
    {"Faults", RegFaults},
    {"PeakCurrent", RegPeakCurrent},
    {"KdIndex", RegKdi},
    {"CurrentFallBack", RegIFall},
    {"CurrentLimit", RegILim},
    {"Command", RegComnd},
    {"Kp", RegKp},
    {"Ki", RegKi},
    {"Kd", RegKd},
    {"FollowingError", RegFollowingError},
    {"PeakErrorCW", RegPeakErrorCW},
    {"PeakErrorCCW", RegPeakErrorCCW},
    {"FollowingErrorTrip", RegCnt16Off},
    {"Move", RegMove},
    {"Voltage", RegVoltage},
    {"PeakVoltage", RegPeakVoltage},
    {"Model", RegModel},
    {"EncoderReset", RegEncoderReset},
    {"Position", RegPosition},
    {"EepromSave", RegEepromSave},
}};

constexpr std::string_view registerName(int32_t reg)
{
    for (const auto& r : RegisterNames)
        if (r.reg == reg) return r.name;
    return {};
}

// The registers a user may set directly, with the range the panel's control
// for it gives: the editor rows', and any byte for the selectors' and check
// boxes' registers 21 and 22. The others are read-only, orders or bits the
// maintenance commands own.
struct ValueRange {
    int32_t min;
    int32_t max;
};

constexpr std::optional<ValueRange> settableRange(int32_t reg)
{
    for (const auto& row : ParameterRows)
        if (row.reg == reg) return ValueRange{0, row.max};
    if (reg == RegMode || reg == RegConfig) return ValueRange{0, 255};
    return std::nullopt;
}

// ---- parameter sets -------------------------------------------------------------
// The registers a parameter file holds are those of FactoryDefaults, in that
// order, which is also the order a whole set is written in; each under its
// name above. Register 28 keeps only its check-box bits there.
inline constexpr auto ParameterSetNames = [] {
    std::array<RegisterName, FactoryDefaults.size()> names{};
    for (size_t i = 0; i < FactoryDefaults.size(); ++i)
        names[i] = {registerName(FactoryDefaults[i].reg), FactoryDefaults[i].reg};
    return names;
}();

// The bits of a register that a parameter set holds and writes: all of them
// but for register 28.
constexpr int32_t parameterSetMask(int32_t reg) { return reg == RegComnd ? comndParameterMask() : ~0; }

// The range a parameter set accepts: the editor's range, else the whole byte
// (its check-box bits for register 28).
constexpr ValueRange parameterSetRange(int32_t reg)
{
    for (const auto& row : ParameterRows)
        if (row.reg == reg) return {0, row.max};
    return {0, reg == RegComnd ? comndParameterMask() : 0xFF};
}

} // namespace zephan
