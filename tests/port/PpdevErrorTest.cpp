// The real driver library when the port device cannot be opened or claimed.
#include "StderrCapture.h"
#include "kelvaport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

TEST(PpdevBackend, UnusableDeviceGivesOneClearLineAndAReleasedPort)
{
    struct Case {
        const char* device;
        const char* reason;
    };
    const Case cases[] = {
        {"/dev/does-not-exist", "No such file or directory"},
        {"/dev/null", "Inappropriate ioctl for device"}, // opens, but is no port to claim
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        setenv("KELVAPORT", c.device, 1);
        int32_t opened = -1;
        const std::string message = stderrOf([&] { opened = OpenPortDriver(); });

        EXPECT_EQ(opened, 0);
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_NE(message.find(c.device), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_NE(message.find("usermod -aG lp"), std::string::npos) << message;
        EXPECT_NE(message.find("zephan --simulate"), std::string::npos) << message;

        // The data-in line reads high: every axis shows as no drive.
        for (int32_t address : {888, 889, 890})
            EXPECT_EQ(ReadPort(address), 0xFF);
        WritePort(890, 0x01);
        EXPECT_EQ(ReadPort(890), 0xFF);
        ClosePortDriver();
    }
    unsetenv("KELVAPORT");
}
