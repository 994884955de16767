// Calls that must leave the port alone, and the driver calls of open and close.
#include "LinkFixture.h"

namespace {

class PortAccess : public OpenLink {};

TEST_F(PortAccess, AxesWithoutLinesGetNoFrame)
{
    // Register 56 would need a data phase and 17 a status frame, so both kinds of read are tried,
    // along with a write and a refresh.
    for (int axis : {0, 5, 6, 7, -1}) {
        SCOPED_TRACE(axis);
        recorder.reset();
        EXPECT_EQ(SPIread(axis, 56), 0);
        EXPECT_EQ(SPIread(axis, 17), 0);
        SPIwrite(axis, 34, 100);
        SPIrefreshStatusReg(axis);
        EXPECT_TRUE(recorder.events().empty());
    }
}

TEST_F(PortAccess, OpenAndCloseCallOnlyTheDriverAndTouchNoLine)
{
    // The fixture has already opened the link and emptied the log, so closing first puts C ahead
    // of O and H.
    SPIclose();
    SPIopen();
    const std::vector<PortEvent> expected = {{'C', 0, 0}, {'O', 0, 0}, {'H', 0, 0}};
    EXPECT_EQ(recorder.events(), expected);
}

TEST_F(PortAccess, ClosedLinkTouchesNoPortAndReopensCleanly)
{
    recorder.setIdleHigh(false);
    recorder.queueBits(0x3C, 8);
    // Leaves 0x3C as the status byte, which the calls on the closed link must not change.
    SPIrefreshStatusReg(1);
    SPIclose();
    recorder.reset();

    EXPECT_EQ(SPIread(1, 56), 0);
    EXPECT_EQ(SPIread(1, 17), 0);
    SPIwrite(1, 34, 5);
    SPIrefreshStatusReg(1);
    EXPECT_TRUE(recorder.events().empty());
    EXPECT_EQ(SPIStatusReg(), 0x3C);

    SPIopen();
    // The reset also puts data-in back to idle high, hence the 255 below.
    recorder.reset();
    EXPECT_EQ(SPIread(1, 21), 255);
    EXPECT_EQ(recorder.events(), expectedFrame(1, [] {
                  auto bits = bitsOf(21, 8);
                  auto data = bitsOf(0, 8);
                  bits.insert(bits.end(), data.begin(), data.end());
                  return bits;
              }()));
}

} // namespace
