/*
 * Checks the constant tables and small bit functions that describe the drive's registers, without
 * a drive or a link. The tests take the map from the outside in: the width of a register and the
 * class of a model code, then the packed fields of the mode register, then the tables of bits,
 * defaults and names. Several of them hold one table against another, so that a row added to one
 * and not fitted to the rest fails here.
 */
#include "drive/DriveRegisterMap.h"

#include <set>

#include <gtest/gtest.h>

#include <string>

using namespace zephan;

namespace {

TEST(RegisterMap, WidthFollowsTheNumberRange)
{
    // Both ends of each range are tried: 16 to 31 hold 8 bits, 32 to 63 hold 16 and 64 to 127 hold
    // 32. The numbers just outside, 15 and 128, and a negative one are no registers.
    const struct {
        int32_t reg;
        RegisterWidth width;
    } cases[] = {
        {15, RegisterWidth::None},    {16, RegisterWidth::Bits8},  {RegStatus, RegisterWidth::Bits8},
        {31, RegisterWidth::Bits8},   {32, RegisterWidth::Bits16}, {RegModel, RegisterWidth::Bits16},
        {63, RegisterWidth::Bits16},  {64, RegisterWidth::Bits32}, {RegEepromSave, RegisterWidth::Bits32},
        {127, RegisterWidth::Bits32}, {128, RegisterWidth::None},  {-1, RegisterWidth::None},
    };
    for (const auto& c : cases) EXPECT_EQ(registerWidth(c.reg), c.width) << c.reg;
}

TEST(RegisterMap, ModelValueFallsInOneOfThreeClasses)
{
    // 0 and -1 count as no drive, -1 being what an idle line reads as. A value next to the known
    // codes, such as 6300 or 6305, is an answer of some kind and must not be taken for an empty
    // axis.
    const struct {
        int32_t value;
        ModelClass cls;
    } cases[] = {
        {0, ModelClass::NoDrive},           {-1, ModelClass::NoDrive},        {6301, ModelClass::KnownModel},
        {6302, ModelClass::KnownModel},     {6303, ModelClass::KnownModel},   {6304, ModelClass::KnownModel},
        {1, ModelClass::Unrecognised},      {100, ModelClass::Unrecognised},  {32767, ModelClass::Unrecognised},
        {-2, ModelClass::Unrecognised},     {6300, ModelClass::Unrecognised}, {6305, ModelClass::Unrecognised},
        {-32768, ModelClass::Unrecognised},
    };
    for (const auto& c : cases) EXPECT_EQ(classifyModel(c.value), c.cls) << c.value;
}

TEST(RegisterMap, KnownModelsScaleTheirReadingsToTheDecimalsTheyShow)
{
    // Readings worked by hand: 7 current counts are 1.4 A on every model
    // with a scale, 218 voltage counts 23.98 V or 50.14 V; the model without
    // scales shows 0. Every known model has a row and no code has two.
    const struct {
        int32_t code;
        double volts218;
        double amps7;
    } cases[] = {
        {6301, 23.98, 1.4},
        {6302, 50.14, 1.4},
        {6303, 23.98, 1.4},
        {6304, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        const DriveModelInfo* m = findDriveModel(c.code);
        ASSERT_NE(m, nullptr) << c.code;
        // The factors follow from the readings: 23.98 / 218 = 0.11 V a count, 50.14 / 218 = 0.23
        // V, and 1.4 / 7 = 0.2 A.
        EXPECT_NEAR(218 * m->voltsPerCount, c.volts218, 1e-9) << c.code;
        EXPECT_NEAR(7 * m->ampsPerCount, c.amps7, 1e-9) << c.code;
    }
    std::set<int32_t> codes;
    // insert() reports false for a code already in the set, which is how a duplicate row is found.
    // The size check after it fails if a model is added to the table without readings here.
    for (const auto& m : DriveModels) EXPECT_TRUE(codes.insert(m.code).second) << m.code;
    EXPECT_EQ(codes.size(), std::size(cases));
    EXPECT_EQ(findDriveModel(0), nullptr);
    EXPECT_EQ(findDriveModel(12345), nullptr);
}

TEST(RegisterMap, ModeRegisterDecodes)
{
    // 26 = 00 011 010: step & dir, 1 ms loop, 4 points.
    EXPECT_EQ(modeBits(26), ModeStepDir);
    EXPECT_EQ(modeEntry(26), 0);
    EXPECT_EQ(loopCode(26), 3);
    // 5000 ticks make up the 1 ms loop, so one tick is 0.2 microseconds.
    EXPECT_EQ(LoopPeriodTicks(loopCode(26)), 5000);
    EXPECT_EQ(LoopTimeTexts[loopCode(26)], "1 ms");
    EXPECT_EQ(interpolCode(26), 2);
    EXPECT_EQ(InterpolPoints(interpolCode(26)), 4);
    EXPECT_EQ(InterpolTexts[interpolCode(26)], "4 points");

    // The slave code is 11 and shows as the slave entry; the remaining
    // non-master code 01 shows as step & dir.
    const struct {
        int32_t reg21;
        int entry;
    } modes[] = {
        {0x00, 0}, {0x40, 0}, {0x80, 1}, {0xC0, 2}, {0xFF, 2}, {0x7F, 0},
    };
    for (const auto& m : modes) {
        EXPECT_EQ(modeEntry(m.reg21), m.entry) << m.reg21;
        // The round trip starts from the entry and not from the register. 0x40 shows as entry 0,
        // whose own bits need not be 01, so only the entry is sure to come back.
        EXPECT_EQ(modeEntry(withModeBits(0, ModeEntryBits[m.entry])), m.entry) << m.reg21;
    }
}

TEST(RegisterMap, LoopAndInterpolationCodesCoverTheirTables)
{
    // The periods double from code to code up to 40000, but the last is 65536 and not 80000, so
    // the ticks cannot be worked out by shifting alone. The points do double throughout, from 1 to
    // 128.
    const int32_t ticks[] = {625, 1250, 2500, 5000, 10000, 20000, 40000, 65536};
    const int32_t points[] = {1, 2, 4, 8, 16, 32, 64, 128};
    for (int32_t c = 0; c < 8; ++c) {
        EXPECT_EQ(LoopPeriodTicks(c), ticks[c]) << c;
        EXPECT_EQ(InterpolPoints(c), points[c]) << c;
        // Writing each code into an empty register and reading it back shows that the setter and
        // the getter agree on where the field lies.
        EXPECT_EQ(loopCode(withLoopCode(0, c)), c);
        EXPECT_EQ(interpolCode(withInterpolCode(0, c)), c);
    }
}

TEST(RegisterMap, ModeRegisterFieldsShareNoBitAndFillTheByte)
{
    const struct {
        int32_t field, keep;
    } fields[] = {
        {ModeFieldMask, ModeKeepMask}, {LoopCodeMask, LoopCodeKeepMask}, {InterpolCodeMask, InterpolCodeKeepMask}};
    // Collects the bits claimed so far. Each field is tested against it before being added, so an
    // overlap shows at the second field that claims the bit.
    int32_t all = 0;
    for (const auto& f : fields) {
        EXPECT_EQ(all & f.field, 0) << f.field;
        // The exclusive or gives 0xFF only if the keep mask is the field's exact complement within
        // the byte; otherwise a replacement would lose a neighbour's bit or leave an old one
        // standing.
        EXPECT_EQ(f.field ^ f.keep, 0xFF) << f.field;
        all |= f.field;
    }
    EXPECT_EQ(all, 0xFF);
    // Three bits each for the loop and interpolation codes 0..7.
    EXPECT_EQ(LoopCodeMask >> 3, 7);
    EXPECT_EQ(InterpolCodeMask, 7);
}

TEST(RegisterMap, ReplacingOneFieldKeepsTheOtherTwo)
{
    // The which column selects the field: 0 mode, 1 loop, 2 interpolation. Mode codes are given
    // already in place in the top two bits, loop codes as 0 to 7 before shifting. For example 26
    // is 00 011 010; clearing its loop code leaves 00 000 010, which is 2, and setting the mode to
    // 0xC0 adds 192 to give 218.
    const struct {
        int32_t before;
        int which;
        int32_t code;
        int32_t after;
    } cases[] = {
        {26, 2, 5, 29},     // interpolation code 2 -> 5
        {26, 1, 0, 2},      // loop code 3 -> 0
        {26, 0, 0xC0, 218}, // mode -> slave
        {255, 1, 0, 199},   {255, 2, 0, 248}, {255, 0, 0x80, 191}, {0, 1, 7, 56},
    };
    for (const auto& c : cases) {
        const int32_t got = c.which == 0   ? withModeBits(c.before, c.code)
                            : c.which == 1 ? withLoopCode(c.before, c.code)
                                           : withInterpolCode(c.before, c.code);
        EXPECT_EQ(got, c.after) << c.before << " field " << c.which << " <- " << c.code;
    }
}

TEST(RegisterMap, BitTablesAreInPanelOrder)
{
    // Register 22 from B7 down to B0, register 28 from B7 down to B5.
    int32_t mask = 128;
    // The expected mask halves with each row, so a row out of order, missing in the middle or
    // listed twice breaks the sequence. The captions checked afterwards pin the two ends.
    for (const auto& bit : ConfigBits) {
        EXPECT_EQ(bit.reg, RegConfig);
        EXPECT_EQ(bit.mask, mask);
        mask >>= 1;
    }
    EXPECT_EQ(ConfigBits.back().caption, "Enable Encoder Fault Trip");
    EXPECT_EQ(ConfigBits.front().caption, "Swap Motor");
    mask = 128;
    for (const auto& bit : ComndBits) {
        EXPECT_EQ(bit.reg, RegComnd);
        EXPECT_EQ(bit.mask, mask);
        mask >>= 1;
    }
    EXPECT_EQ(ComndBits.back().tooltip, "Use this flag only in Step&Dir mode!");
}

TEST(RegisterMap, FactoryDefaultsStayWithinTheirRegisters)
{
    // Every default fits the width of its register and the parameter rows'
    // ranges, so Restore Defaults can never write out of range.
    for (const auto& d : FactoryDefaults) {
        const RegisterWidth w = registerWidth(d.reg);
        ASSERT_NE(w, RegisterWidth::None) << d.reg;
        EXPECT_GE(d.value, 0) << d.reg;
        // Registers wider than 8 bits are held to 32767, the largest positive value of a signed
        // 16-bit number, and not to 65535.
        EXPECT_LT(d.value, w == RegisterWidth::Bits8 ? 256 : 32768) << d.reg;
        // Looks for a parameter row of the same register. A default without such a row is held to
        // the width of its register alone.
        for (const auto& row : ParameterRows) {
            if (row.reg == d.reg) {
                EXPECT_LE(d.value, row.max) << d.reg;
            }
        }
    }
}

TEST(RegisterMap, NamesAreUniqueAndSettableRangesFitTheirRegisters)
{
    // Two sets, since a name and a number must each be unique: a repeated name would make a lookup
    // by name ambiguous, a repeated number the lookup by number.
    std::set<std::string_view> names;
    std::set<int32_t> regs;
    for (const auto& r : RegisterNames) {
        EXPECT_TRUE(names.insert(r.name).second) << r.name;
        EXPECT_TRUE(regs.insert(r.reg).second) << r.reg;
        EXPECT_NE(registerWidth(r.reg), RegisterWidth::None) << r.name;
        EXPECT_EQ(registerName(r.reg), r.name);
    }
    // Every register a panel control writes is settable, with a range its
    // register can hold; orders and read-only registers are not.
    for (const auto& row : ParameterRows) EXPECT_EQ(settableRange(row.reg)->max, row.max) << row.caption;
    for (const int32_t reg : regs) {
        const auto range = settableRange(reg);
        // A named register without a range can be read but not set, so there is no limit to check.
        if (!range) continue;
        EXPECT_EQ(range->min, 0);
        EXPECT_LT(range->max, registerWidth(reg) == RegisterWidth::Bits8 ? 256 : 32768) << reg;
    }
    // The first four are orders, which act when written, and the last three are readings. A
    // general set command must reach none of them.
    for (const int32_t reg : {RegComnd, RegMove, RegEepromSave, RegEncoderReset, RegPosition, RegModel, RegStatus})
        EXPECT_FALSE(settableRange(reg)) << reg;
}

} // namespace
