// What the link makes of the bits the drive sends back: register values,
// the idle line with no drive, and which frames capture the status byte.
#include "LinkFixture.h"

#include <climits>
#include <functional>

namespace {

class Replies : public OpenLink {};

TEST_F(Replies, RegisterValuesComeBackLeastSignificantBitFirstAndSignedByWidth)
{
    struct ReplyCase {
        int reg;
        uint32_t received; // data bits the drive sends
        int width;
        int32_t expected;
    };
    // Registers of 8 bits come back unsigned, 0x80 as 128, while 16 and 32 bits are signed, 0x8000
    // as -32768. With the bit order reversed, 0x01 and 0x80 would trade places.
    const ReplyCase cases[] = {
        {21, 0xFF, 8, 255},
        {21, 0x01, 8, 1},
        {21, 0x80, 8, 128},
        {56, 0xFFFF, 16, -1},
        {56, 0x8000, 16, -32768},
        {56, 0x7FFF, 16, 32767},
        {56, 0x0001, 16, 1},
        {64, 0x80000001, 32, INT_MIN + 1},
        {64, 0x7FFFFFFE, 32, INT_MAX - 1},
        {127, 0x12345678, 32, 0x12345678},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "register " << c.reg << " receiving " << c.received);
        recorder.reset();
        recorder.setIdleHigh(false);
        // The first eight status reads fall in the command byte; without these bits the register
        // value would be taken eight bits too early.
        recorder.queueBits(0x00, 8); // status byte
        recorder.queueBits(c.received, c.width);
        EXPECT_EQ(SPIread(1, c.reg), c.expected);
    }
}

TEST_F(Replies, IdleDataInLineReadsAsAllOnesOrAllZeros)
{
    struct IdleCase {
        bool high;
        int32_t reg8, reg17, reg16bit, reg32bit, status;
    };
    // An idle line gives the same bit on each read: all ones make 255 in 8 bits but -1 in the
    // signed widths. The status byte follows the line too, captured during the command bytes of
    // the register reads.
    for (const IdleCase c : {IdleCase{true, 255, 255, -1, -1, 255}, IdleCase{false, 0, 0, 0, 0, 0}}) {
        SCOPED_TRACE(c.high ? "idle high" : "idle low");
        recorder.setIdleHigh(c.high);
        EXPECT_EQ(SPIread(3, 21), c.reg8);
        EXPECT_EQ(SPIread(3, 17), c.reg17);
        EXPECT_EQ(SPIread(3, 56), c.reg16bit);
        EXPECT_EQ(SPIread(3, 80), c.reg32bit);
        EXPECT_EQ(SPIStatusReg(), c.status);
    }
}

// Each step queues the byte the drive answers during the command byte, makes
// one call, and looks at SPIStatusReg afterwards.
TEST_F(Replies, StatusByteIsCapturedByEveryFrameButTheStatusRead)
{
    struct Step {
        const char* name;
        uint32_t statusSent;
        std::function<void()> call;
        int32_t statusAfter;
    };
    // The order of the steps matters, because the status byte carries over: read 17 is sent 0x22,
    // yet the 0x11 of the refresh must remain. Each step sends a different byte, so a wrong
    // capture shows.
    const Step steps[] = {
        {"refresh captures", 0x11, [] { SPIrefreshStatusReg(1); }, 0x11},
        {"read 17 leaves it", 0x22, [] { SPIread(1, 17); }, 0x11},
        {"read 16 captures", 0x33, [] { SPIread(1, 16); }, 0x33},
        {"read 15 leaves it", 0x44, [] { SPIread(1, 15); }, 0x33},
        {"write 17 captures", 0x55, [] { SPIwrite(1, 17, 0); }, 0x55},
        {"read 40 captures", 0xA6, [] { SPIread(2, 40); }, 0xA6},
        {"write 100 captures", 0x77, [] { SPIwrite(4, 100, 9); }, 0x77},
        {"read 128 leaves it", 0x88, [] { SPIread(1, 128); }, 0x77},
        {"axis 5 leaves it", 0x99, [] { SPIrefreshStatusReg(5); }, 0x77},
        {"read 127 captures", 0xFE, [] { SPIread(3, 127); }, 0xFE},
    };
    recorder.setIdleHigh(false);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // Throws away bits that a step without a frame left in the queue, such as the 0x44 of read
        // 15.
        recorder.reset();
        recorder.setIdleHigh(false);
        recorder.queueBits(s.statusSent, 8);
        s.call();
        EXPECT_EQ(SPIStatusReg(), s.statusAfter);
    }
}

TEST_F(Replies, StatusFrameReturnsTheByteAndSendsCommandZero)
{
    recorder.setIdleHigh(false);
    recorder.queueBits(0xA5, 8);
    EXPECT_EQ(SPIread(2, 17), 0xA5);
    EXPECT_EQ(recorder.events().size(), 2u + 8 * 5 + 2) << "a status frame has no data phase";

    // The status read used up its eight bits, so this byte is next in the queue. The refresh's
    // result is seen through SPIStatusReg.
    recorder.queueBits(0x5A, 8);
    SPIrefreshStatusReg(2);
    EXPECT_EQ(SPIStatusReg(), 0x5A);
}

} // namespace
