// The text that tells why the port device cannot be used, by the reason.
#include "port/PortOpenFailure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// The errors fall into groups that share a remedy: ENOENT, ENODEV and ENXIO point to the driver,
// EACCES and EPERM to the group lp, EBUSY to another program and ENOTTY to the device name. Each
// case checks that its own remedy appears and that one from another group does not.
TEST(PortOpenFailure, NamesDeviceReasonAndTheFixThatFits)
{
    struct Case {
        int error;
        const char* fix;
        const char* wrongFix; // a fix for another reason, which must not show
    };
    const Case cases[] = {
        {ENOENT, "load the parallel port driver (sudo modprobe ppdev) or name another port with zephan --port DEVICE",
         "group lp"},
        {ENODEV, "sudo modprobe ppdev", "group lp"},
        {ENXIO, "sudo modprobe ppdev", "Another program"},
        {EACCES, "join the group lp (sudo usermod -aG lp $USER, then log in again)", "modprobe"},
        {EPERM, "join the group lp", "modprobe"},
        {EBUSY, "Another program holds the port: close it, or name another port with zephan --port DEVICE", "group lp"},
        {ENOTTY, "name the parallel port device with zephan --port DEVICE", "group lp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        const std::string text = kelvaport::portOpenFailureText("claim", "/dev/parport1", c.error, "zephan");
        // rfind with position 0 finds the text only at the very start, so this is a test for the
        // prefix.
        EXPECT_EQ(text.rfind("kelvaport: cannot claim the parallel port /dev/parport1: ", 0), 0u) << text;
        EXPECT_NE(text.find(std::strerror(c.error)), std::string::npos) << text;
        EXPECT_NE(text.find(c.fix), std::string::npos) << text;
        EXPECT_EQ(text.find(c.wrongFix), std::string::npos) << text;
        EXPECT_NE(text.find("To try without hardware: zephan --simulate"), std::string::npos) << text;
        // The text carries no line break, not even at the end, so a caller that prints it has to
        // add one.
        EXPECT_EQ(text.find('\n'), std::string::npos) << text;
    }
}

// The fix and the way without hardware name the program that runs.
TEST(PortOpenFailure, NamesTheProgramThatRuns)
{
    const std::string text = kelvaport::portOpenFailureText("open", "/dev/parport0", ENOENT, "zephanctl");
    EXPECT_NE(text.find("another port with zephanctl --port DEVICE."), std::string::npos) << text;
    EXPECT_NE(text.find("To try without hardware: zephanctl --simulate"), std::string::npos) << text;
    // The trailing space matters: zephanctl itself begins with zephan, so only the name followed
    // by a space would reveal a fixed program name in the text.
    EXPECT_EQ(text.find("zephan "), std::string::npos) << text;
}

} // namespace
