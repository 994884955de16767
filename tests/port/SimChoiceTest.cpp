// KELVAPORT=sim picks the virtual drive bench.
#include "StderrCapture.h"
#include "kelvaport.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(SimChoice, BenchIsNotAvailableYet)
{
    setenv("KELVAPORT", "sim", 1);
    int32_t opened = -1;
    const std::string message = stderrOf([&] { opened = OpenPortDriver(); });
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(message,
              "kelvaport: the virtual drive bench (KELVAPORT=sim) is not available in this build\n");
    EXPECT_EQ(ReadPort(889), 0xFF);
    ClosePortDriver();
    unsetenv("KELVAPORT");
}
