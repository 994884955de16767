// The real driver library when the port device cannot be opened or claimed.
#include "port/kelvaport.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

TEST(PpdevBackend, UnusableDeviceGivesOneClearLineAndAReleasedPort)
{
    struct Case {
        const char* device;
        const char* reason;
        const char* fix;
    };
    const Case cases[] = {
        {"/dev/does-not-exist", "No such file or directory", "sudo modprobe ppdev"},
        // Opens, but is no port to claim.
        {"/dev/null", "Inappropriate ioctl for device", "name the parallel port device with"},
    };
    // The fix names the program that runs: here, this test.
    const std::string program = program_invocation_short_name;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        setenv("KELVAPORT", c.device, 1);
        int32_t opened = -1;
        const std::string message = stderrOf([&] { opened = OpenPortDriver(); });

        EXPECT_EQ(opened, 0);
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
        EXPECT_NE(message.find(c.device), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_NE(message.find(c.fix), std::string::npos) << message;
        EXPECT_NE(message.find(program + " --port DEVICE"), std::string::npos) << message;
        EXPECT_NE(message.find(program + " --simulate"), std::string::npos) << message;

        // The same text, for the program to show in its window.
        const int32_t length = PortOpenError(nullptr, 0);
        ASSERT_EQ(static_cast<size_t>(length) + 1, message.size()); // without the newline
        std::vector<char> whole(static_cast<size_t>(length) + 1, 'x');
        EXPECT_EQ(PortOpenError(whole.data(), length + 1), length);
        EXPECT_EQ(std::string(whole.data()) + "\n", message);
        char cut[11];
        std::memset(cut, 'x', sizeof cut);
        EXPECT_EQ(PortOpenError(cut, 10), length);
        EXPECT_EQ(std::string(cut, 10), message.substr(0, 9) + '\0');
        EXPECT_EQ(cut[10], 'x'); // nothing beyond the size given

        // The data-in line reads high: every axis shows as no drive.
        for (int32_t address : {888, 889, 890}) EXPECT_EQ(ReadPort(address), 0xFF);
        WritePort(890, 0x01);
        EXPECT_EQ(ReadPort(890), 0xFF);
        ClosePortDriver();
    }
    unsetenv("KELVAPORT");
}

TEST(PpdevBackend, AnOpenThatSucceedsLeavesNoErrorText)
{
    setenv("KELVAPORT", "/dev/does-not-exist", 1);
    stderrOf([] { OpenPortDriver(); });
    ASSERT_GT(PortOpenError(nullptr, 0), 0);

    setenv("KELVAPORT", "sim", 1);
    ASSERT_EQ(OpenPortDriver(), 1);
    char text[8] = "x";
    EXPECT_EQ(PortOpenError(text, sizeof text), 0);
    EXPECT_EQ(text[0], '\0');
    ClosePortDriver();
    unsetenv("KELVAPORT");
}
