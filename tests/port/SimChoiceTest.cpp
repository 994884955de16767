// KELVAPORT=sim picks the virtual drive bench.
#include "port/kelvaport.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

// Checks how the KELVAPORT setting decides what OpenPortDriver does, using the port calls alone.
// The variable is set before each open, since the open is what takes the setting in, and is
// removed at the end so that later tests in the process don't inherit it. A good setting opens
// with 1 and a malformed one gives 0.
TEST(SimChoice, SimOpensTheBenchWithDataInIdle)
{
    struct Case {
        const char* setting;
        int32_t dataIn;
    };
    for (const Case c : {Case{"sim", 0x40}, Case{"sim:miso=low", 0x00}}) {
        setenv("KELVAPORT", c.setting, 1);
        // Starts at neither 0 nor 1, so a result that was not assigned can't pass for an answer.
        int32_t opened = -1;
        const std::string message = stderrOf([&] { opened = OpenPortDriver(); });
        EXPECT_EQ(opened, 1) << c.setting;
        EXPECT_EQ(message, "");
        // Only bit 6 is compared; the other status bits may take any value here.
        EXPECT_EQ(ReadPort(889) & 0x40, c.dataIn) << c.setting;
        WritePort(890, 0x05);
        EXPECT_EQ(ReadPort(890), 0x05) << "the control register reads back";
        ClosePortDriver();
    }
    unsetenv("KELVAPORT");
}

// access=NS: each port access takes at least NS nanoseconds, as on a real
// port's bus (a lower bound: a busy machine only adds time).
TEST(SimChoice, AccessTimeHoldsEachPortAccess)
{
    constexpr int64_t AccessNs = 50'000;
    constexpr int Accesses = 200;
    setenv("KELVAPORT", ("sim:access=" + std::to_string(AccessNs)).c_str(), 1);
    ASSERT_EQ(OpenPortDriver(), 1);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Accesses / 2; ++i) {
        WritePort(888, 0xFF);
        ReadPort(889);
    }
    // Taken before the close, so that closing doesn't count towards the accesses.
    const auto took = std::chrono::steady_clock::now() - start;
    ClosePortDriver();
    // 100 passes of one write and one read make 200 accesses, so at 50,000 ns each at least 10 ms.
    EXPECT_GE(std::chrono::duration_cast<std::chrono::nanoseconds>(took).count(), Accesses * AccessNs);
    unsetenv("KELVAPORT");
}

TEST(SimChoice, MalformedOptionIsRefusedWithOneLine)
{
    setenv("KELVAPORT", "sim:axis9=6301", 1);
    int32_t opened = -1;
    const std::string message = stderrOf([&] { opened = OpenPortDriver(); });
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(message,
              "kelvaport: virtual drive bench: bad option 'axis9=6301': no such axis (axes are axis1 to axis4)\n");
    EXPECT_EQ(ReadPort(889), 0xFF);
    ClosePortDriver();
    unsetenv("KELVAPORT");
}
