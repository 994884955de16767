// Before SPIopen and after SPIclose the library touches no line: reads give
// 0, writes vanish and the status byte keeps whatever it held. Each step
// compares with the state it found, so the test holds whichever tests ran
// before it in the same process.
#include "RecorderBinding.h"
#include "spilink/KelvaSPI.h"

#include <gtest/gtest.h>

namespace {

void expectNoPortAccess(RecorderBinding& recorder, const char* when)
{
    recorder.reset();
    const int32_t status = SPIStatusReg();
    EXPECT_EQ(SPIread(1, 56), 0) << when;
    EXPECT_EQ(SPIread(1, 17), 0) << when;
    SPIwrite(1, 34, 1);
    SPIrefreshStatusReg(1);
    EXPECT_TRUE(recorder.events().empty()) << when;
    EXPECT_EQ(SPIStatusReg(), status) << when << ": the status byte is left as it was";
}

} // namespace

TEST(UnopenedLink, TouchesNothingUntilOpenedNorAfterClosing)
{
    RecorderBinding recorder;
    ASSERT_TRUE(recorder.loaded()) << "the recording port driver must come first on LD_LIBRARY_PATH";

    expectNoPortAccess(recorder, "before SPIopen");
    recorder.setIdleHigh(false);

    SPIopen();
    EXPECT_EQ(SPIread(2, 56), 0); // a low idle line reads 0 once the frames run
    EXPECT_GT(recorder.events().size(), 3u);
    recorder.setIdleHigh(true);
    SPIread(2, 56); // a high idle line leaves a status byte other than 0
    const int32_t held = SPIStatusReg();
    EXPECT_NE(held, 0);
    SPIclose();

    expectNoPortAccess(recorder, "after SPIclose");
    EXPECT_EQ(SPIStatusReg(), held);
}
