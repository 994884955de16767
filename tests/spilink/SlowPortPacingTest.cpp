// Edge spacing of whole frames on a port whose accesses take time, as on a
// real parallel port (about 1 us each), on a counter the test moves by hand.
// This program defines the port driver routines itself, so the link's port
// lines land here.
#include "drive/BoardWiring.h"
#include "port/kelvaport.h"
#include "spilink/BitEngine.h"
#include "spilink/PortPins.h"
#include "spilink/RegisterTransaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Nanoseconds; every look at the counter costs 10 ns, as a clock read does.
int64_t now = 0;
int64_t counter()
{
    const int64_t t = now;
    now += 10;
    return t;
}

struct TimedPort {
    int64_t accessNs = 0;
    int holdEvery = 0; // every n-th data write is held back 30 us before it reaches the port
    int dataWrites = 0;
    int32_t data = 0xFF;
    int32_t control = 0x04;
    std::vector<int64_t> edges; // when a new data level reached the port
} port;

constexpr int64_t HoldUpNs = 30'000;

} // namespace

extern "C" {
int32_t OpenPortDriver(void) { return 1; }
void ClosePortDriver(void) {}
void SetHardAccess(int32_t) {}

int32_t ReadPort(int32_t address)
{
    now += port.accessNs;
    return address == zephan::ControlPort ? port.control : 0xFF;
}

void WritePort(int32_t address, int32_t value)
{
    if (address == zephan::PortBase) {
        if (port.holdEvery > 0 && ++port.dataWrites % port.holdEvery == 0) now += HoldUpNs;
        if (value != port.data) port.edges.push_back(now);
        port.data = value;
    } else if (address == zephan::ControlPort) {
        port.control = value;
    }
    now += port.accessNs;
}
}

namespace {

TEST(SlowPortPacing, HalfBitsStayAtFiveMicrosecondsOrMoreAndKeepTheirPace)
{
    struct Case {
        int64_t accessNs;
        int holdEvery;
    };
    const Case cases[] = {{0, 0}, {1000, 0}, {1000, 7}, {0, 5}, {1000, 4}};
    for (const Case c : cases) {
        SCOPED_TRACE(::testing::Message() << "access " << c.accessNs << " ns, hold every " << c.holdEvery);
        now = 1'000'000;
        port = TimedPort{c.accessNs, c.holdEvery, 0, 0xFF, 0x04, {}};
        kelvaspi::HalfBitTimer timer(counter);
        timer.calibrate(1'000'000'000);
        kelvaspi::PortPins pins;
        pins.setPortBase(zephan::PortBase);
        kelvaspi::BitEngine engine(pins, timer);

        // A 16-bit read, a status frame and a 32-bit write, back to back.
        for (const auto& [command, width] : {std::pair{56, 16}, {0, 0}, {0x80 | 72, 32}}) {
            port.edges.clear();
            kelvaspi::FrameReply reply;
            ASSERT_TRUE(kelvaspi::registerTransaction(pins, engine, 1, uint8_t(command), width, 0x1234, reply));
            ASSERT_EQ(port.edges.size(), size_t(2 * (8 + width)));
            std::vector<int64_t> gaps;
            for (size_t i = 1; i < port.edges.size(); ++i) gaps.push_back(port.edges[i] - port.edges[i - 1]);
            SCOPED_TRACE(::testing::Message() << "command " << command);
            EXPECT_GE(*std::min_element(gaps.begin(), gaps.end()), zephan::DriveMinHalfPeriodNs);
            if (c.holdEvery == 0) {
                // Every half bit keeps its 6 us, within the 2 % a clock read costs.
                EXPECT_GE(*std::min_element(gaps.begin(), gaps.end()), 6000);
                EXPECT_LE(*std::max_element(gaps.begin(), gaps.end()), 6120);
            }
        }
    }
}

} // namespace
