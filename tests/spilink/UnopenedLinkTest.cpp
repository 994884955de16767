// A freshly loaded library, before SPIopen: its own process, so that no
// other test has opened the link.
#include "RecorderBinding.h"
#include "spilink/KelvaSPI.h"

#include <gtest/gtest.h>

TEST(UnopenedLink, TouchesNothingUntilOpened)
{
    RecorderBinding recorder;
    ASSERT_TRUE(recorder.loaded()) << "the recording port driver must come first on LD_LIBRARY_PATH";
    recorder.setIdleHigh(false);

    EXPECT_EQ(SPIStatusReg(), 0);
    EXPECT_EQ(SPIread(1, 56), 0);
    EXPECT_EQ(SPIread(1, 17), 0);
    SPIwrite(1, 34, 1);
    SPIrefreshStatusReg(1);
    EXPECT_TRUE(recorder.events().empty());
    EXPECT_EQ(SPIStatusReg(), 0);

    SPIopen();
    EXPECT_EQ(SPIread(2, 56), 0); // a low idle line reads 0 once the frames run
    EXPECT_GT(recorder.events().size(), 3u);
    SPIclose();
}
