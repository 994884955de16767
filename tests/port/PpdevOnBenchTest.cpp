// The real ppdev backend end to end: this program runs with the ppdev shim
// preloaded, which serves a device path from the virtual drive bench, and
// talks to the drives through the real link library and port driver.
#include "drive/BoardWiring.h"
#include "port/kelvaport.h"
#include "spilink/KelvaSPI.h"
#include "support/PortShim.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace zephan::test {
namespace {

class PpdevOnBench : public ::testing::Test {
protected:
    // Points the port driver and the shim (already preloaded) at the device.
    void useShim(const PortShim& shim)
    {
        const QProcessEnvironment env = shim.environment(QProcessEnvironment());
        for (const QString& key : env.keys())
            if (key != QLatin1String("LD_PRELOAD") && key != QLatin1String("ASAN_OPTIONS"))
                setenv(key.toLocal8Bit().constData(), env.value(key).toLocal8Bit().constData(), 1);
    }
    void TearDown() override
    {
        for (const char* name : {"KELVAPORT", "PPDEV_SHIM_DEVICE", "PPDEV_SHIM_BENCH", "PPDEV_SHIM_LOG",
                                 "PPDEV_SHIM_OPEN_ERRNO", "PPDEV_SHIM_CLAIM_ERRNO"})
            unsetenv(name);
    }
};

TEST_F(PpdevOnBench, ThePreloadedShimServesTheDevice)
{
    ASSERT_TRUE(PortShim::preloaded()) << "run this test with the ppdev shim in LD_PRELOAD";
}

// Raw register bits reach the bench: chip select on control bit 0, data-in
// on status bit 6; the drives answer as on the virtual port.
TEST_F(PpdevOnBench, IdentifiesTheDrivesThroughRawRegisterBits)
{
    struct Case {
        const char* options;
        std::vector<int32_t> models; // register 56 of axes 1..4
        int32_t idleDataIn;
    };
    const Case cases[] = {
        {"", {6302, 6303, -1, 6301}, DataInBit},
        {"miso=low,axis2=none,axis3=6304/7", {6302, 0, 6304, 6301}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        PortShim shim({.benchOptions = QString::fromLatin1(c.options)});
        useShim(shim);
        SPIopen();
        EXPECT_EQ(ReadPort(StatusPort) & DataInBit, c.idleDataIn);
        for (int32_t axis = 1; axis <= 4; ++axis)
            EXPECT_EQ(SPIread(axis, 56), c.models[size_t(axis - 1)]) << "axis " << axis;
        SPIwrite(4, 34, 1234);
        EXPECT_EQ(SPIread(4, 34), 1234);
        EXPECT_EQ(ReadPort(ControlPort) & ChipSelectBit, 0) << "chip select left on";
        SPIclose();

        const std::vector<TraceEntry> trace = shim.trace();
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.front().axis, 1);
        EXPECT_EQ(trace.front().kind, 'R');
        EXPECT_EQ(trace.front().reg, 56);
        EXPECT_EQ(trace.front().value, 6302);
    }
}

// Claimed once as the driver opens, released once as it closes, and not
// touched after that; a second open starts afresh.
TEST_F(PpdevOnBench, ClaimsOnceAtOpenReleasesOnceAtCloseAndNothingAfter)
{
    PortShim shim;
    useShim(shim);
    ASSERT_EQ(OpenPortDriver(), 1);
    WritePort(PortBase, 0xFF);
    ReadPort(StatusPort);
    ASSERT_EQ(OpenPortDriver(), 1);
    ReadPort(ControlPort);
    ClosePortDriver();
    WritePort(PortBase, 0x00);
    EXPECT_EQ(ReadPort(StatusPort), 0xFF);
    ClosePortDriver();

    const std::vector<std::string> expected = {"open", "claim", "registers 2", "release", "close",
                                               "open", "claim", "registers 1", "release", "close"};
    EXPECT_EQ(shim.calls(), expected);
}

} // namespace
} // namespace zephan::test
