// The frames on the wire: command byte, data width and bits, cell shape,
// chip select, and the lines of the other axes.
#include "LinkFixture.h"

#include <functional>

namespace {

// One row of the table: a call on axis 2 and the frame it should make. A width of 0 ends the frame
// after the command byte. Reads expect data 0, as data-out sends zeros while the reply comes in.
struct FrameCase {
    const char* name;
    std::function<void()> call;
    int command; // -1: no frame at all
    int width;
    uint32_t data; // bits sent in the data phase
};

class Frames : public OpenLink {};

TEST_F(Frames, CommandByteAndDataBitsFollowTheRegisterNumber)
{
    // The rows sit at the edges of the register ranges: 16 to 31 carry 8 data bits, 32 to 63 carry
    // 16 and 64 to 127 carry 32, with no frame outside them. A write sets bit 7 of the command, so
    // register 34 becomes 0xA2. A value too wide loses its high bits, 0x12345 going out as 0x2345.
    const FrameCase cases[] = {
        {"read 15", [] { SPIread(2, 15); }, -1, 0, 0},
        {"read -3", [] { SPIread(2, -3); }, -1, 0, 0},
        {"read 16", [] { SPIread(2, 16); }, 0x10, 8, 0},
        {"read 17 is the status frame", [] { SPIread(2, 17); }, 0x00, 0, 0},
        {"read 31", [] { SPIread(2, 31); }, 0x1F, 8, 0},
        {"read 32", [] { SPIread(2, 32); }, 0x20, 16, 0},
        {"read 63", [] { SPIread(2, 63); }, 0x3F, 16, 0},
        {"read 64", [] { SPIread(2, 64); }, 0x40, 32, 0},
        {"read 127", [] { SPIread(2, 127); }, 0x7F, 32, 0},
        {"read 128", [] { SPIread(2, 128); }, -1, 0, 0},
        {"read 255", [] { SPIread(2, 255); }, -1, 0, 0},
        {"refresh status", [] { SPIrefreshStatusReg(2); }, 0x00, 0, 0},
        {"write 15", [] { SPIwrite(2, 15, 7); }, -1, 0, 0},
        {"write -1", [] { SPIwrite(2, -1, 7); }, -1, 0, 0},
        {"write 16", [] { SPIwrite(2, 16, 0x5A); }, 0x90, 8, 0x5A},
        {"write 17 is an 8-bit write", [] { SPIwrite(2, 17, 5); }, 0x91, 8, 0x05},
        {"write 21 keeps the low byte", [] { SPIwrite(2, 21, 0x1A3); }, 0x95, 8, 0xA3},
        {"write 31", [] { SPIwrite(2, 31, -1); }, 0x9F, 8, 0xFF},
        {"write 32", [] { SPIwrite(2, 32, 0x12345); }, 0xA0, 16, 0x2345},
        {"write 34 of -1", [] { SPIwrite(2, 34, -1); }, 0xA2, 16, 0xFFFF},
        {"write 63", [] { SPIwrite(2, 63, -32768); }, 0xBF, 16, 0x8000},
        {"write 64 of -2", [] { SPIwrite(2, 64, -2); }, 0xC0, 32, 0xFFFFFFFE},
        {"write 127", [] { SPIwrite(2, 127, 0x12345678); }, 0xFF, 32, 0x12345678},
        {"write 128", [] { SPIwrite(2, 128, 1); }, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.reset();
        c.call();
        std::vector<PortEvent> expected;
        // A command of -1 leaves the expected list empty, so even a chip select access fails the
        // row.
        if (c.command >= 0) {
            auto bits = bitsOf(static_cast<uint32_t>(c.command), 8);
            const auto data = bitsOf(c.data, c.width);
            bits.insert(bits.end(), data.begin(), data.end());
            expected = expectedFrame(2, bits);
        }
        EXPECT_EQ(recorder.events(), expected);
    }
}

TEST_F(Frames, WriteOfMinusTwoSendsAZeroThenThirtyOneOnes)
{
    SPIwrite(3, 100, -2);
    std::vector<int> sent;
    // Two chip select events come first and each cell has five, so index 5 is the second
    // clock-high write of the first cell, and steps of 5 reach the same write in later cells. With
    // 204 events the samples run from 5 to 200, clear of the closing chip select pair.
    const auto events = recorder.events();
    // The rising-edge writes carry the data-out level of axis 3 (bit 4).
    for (size_t i = 5; i + 1 < events.size(); i += 5) sent.push_back((events[i].value & 0x10) ? 1 : 0);
    // Eight command bits and 32 data bits; a shorter list must stop here, since the next line
    // skips eight entries.
    ASSERT_EQ(sent.size(), 40u);
    const std::vector<int> data(sent.begin() + 8, sent.end());
    std::vector<int> expected(32, 1);
    expected[0] = 0;
    EXPECT_EQ(data, expected);
}

// A zero then a one on axes 1 and 4: the data register values of each cell,
// with every line outside the axis's pair held high.
TEST_F(Frames, CellsHoldTheOtherAxesLinesHigh)
{
    // The first word of each name is the data bit sent, the second the clock level. Axis 4 has
    // data on 0x40 and clock on 0x80, so a zero is 0x3F with the clock low and 0xBF with it high.
    struct CellCase {
        int axis;
        int zeroLow, zeroHigh, oneLow, oneHigh;
    };
    const CellCase cases[] = {
        {1, 0xFC, 0xFE, 0xFD, 0xFF},
        {4, 0x3F, 0xBF, 0x7F, 0xFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axis);
        recorder.reset();
        SPIwrite(c.axis, 16, 0x02); // command 0x90 then data bits 0, 1, 0...
        const auto events = recorder.events();
        ASSERT_EQ(events.size(), 2u + 16 * 5 + 2);
        // Data phase: first cell sends 0, second sends 1.
        const size_t zeroCell = 2 + 8 * 5, oneCell = zeroCell + 5;
        const std::vector<PortEvent> expected = {
            {'W', 888, c.zeroLow}, {'W', 888, c.zeroLow}, {'W', 888, c.zeroHigh}, {'W', 888, c.zeroHigh},
            {'R', 889, 0xFF},      {'W', 888, c.oneLow},  {'W', 888, c.oneLow},   {'W', 888, c.oneHigh},
            {'W', 888, c.oneHigh}, {'R', 889, 0xFF},
        };
        EXPECT_EQ(std::vector<PortEvent>(events.begin() + zeroCell, events.begin() + oneCell + 5), expected);
    }
}

TEST_F(Frames, CommandByteGoesOutLeastSignificantBitFirst)
{
    // 0x91 differs from its own mirror image, so a reversed bit order would show.
    SPIwrite(1, 17, 0); // command 0x91: bits 1, 0, 0, 0, 1, 0, 0, 1
    const auto events = recorder.events();
    std::vector<int> sent;
    for (size_t cell = 0; cell < 8; ++cell) sent.push_back(events[2 + cell * 5].value & 0x01);
    EXPECT_EQ(sent, (std::vector<int>{1, 0, 0, 0, 1, 0, 0, 1}));
}

TEST_F(Frames, ChipSelectChangesOnlyBitZeroOfTheControlRegister)
{
    // 0xFF starts with bit 0 already set; the frame still ends by clearing it, leaving 0xFE.
    for (int control : {0x04, 0xCA, 0xFF, 0x00}) {
        SCOPED_TRACE(control);
        recorder.reset();
        // Comes after the reset, which puts the control register back to 0x04.
        recorder.setControl(control);
        SPIread(4, 17);
        EXPECT_EQ(recorder.events(), expectedFrame(4, bitsOf(0, 8), control))
            << "with the control register reading " << control;
    }
}

} // namespace
