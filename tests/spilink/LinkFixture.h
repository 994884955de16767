#pragma once
#include "RecorderBinding.h"
#include "spilink/KelvaSPI.h"

#include <gtest/gtest.h>

// An open link whose port driver is the recorder, log emptied, data-in idle
// high and the control register reading 0x04.
class OpenLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(recorder.loaded()) << "libKelvaSPI.so did not load the recording port driver; it must come first "
                                          "on LD_LIBRARY_PATH";
        SPIopen();
        recorder.reset();
    }
    void TearDown() override { SPIclose(); }

    RecorderBinding recorder;
};

// The traffic one frame makes on `axis`: chip select on, one cell per bit
// (two writes with the clock low, two with it high, one status read), chip
// select off. Status reads are expected to answer 0xFF (data-in high).
std::vector<PortEvent> expectedFrame(int axis, const std::vector<int>& bits, int control = 0x04);
// The low `width` bits of `value`, least significant first.
std::vector<int> bitsOf(uint32_t value, int width);
