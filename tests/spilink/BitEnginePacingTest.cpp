// Edge spacing of the bit engine on a counter the test moves by hand.
#include "spilink/BitEngine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int64_t now = 0;
int64_t counter() { return now++; }

// Lines that note when each edge reaches them; one edge can be held up, as
// when the thread is interrupted between a wait and its port write.
class TimedPins final : public kelvaspi::SpiPins {
public:
    size_t heldUpEdge = SIZE_MAX;
    int64_t holdUp = 0;
    std::vector<int64_t> edges;

    void chipSelectOn() override {}
    void chipSelectOff() override {}
    void driveClock(bool, bool) override
    {
        if (edges.size() == heldUpEdge) now += holdUp;
        edges.push_back(now);
        ++now;
    }
    void repeatLevels() override { ++now; }
    bool dataInHigh() override { return true; }
};

std::vector<int64_t> gapsOf(const std::vector<int64_t>& edges)
{
    std::vector<int64_t> gaps;
    for (size_t i = 1; i < edges.size(); ++i) gaps.push_back(edges[i] - edges[i - 1]);
    return gaps;
}

// At 10 MHz a half bit is 60 counts and the drive's minimum 50.
TEST(BitEnginePacing, EdgesComeOneHalfBitApartAndNeverUnderFiveMicroseconds)
{
    struct Case {
        size_t heldUpEdge;
        int64_t holdUp;
    };
    for (const Case c : {Case{SIZE_MAX, 0}, Case{5, 8}, Case{5, 30}, Case{6, 500}, Case{15, 45}}) {
        SCOPED_TRACE(::testing::Message() << "edge " << c.heldUpEdge << " held up " << c.holdUp);
        now = 0;
        kelvaspi::HalfBitTimer timer(counter);
        timer.calibrate(10'000'000);
        TimedPins pins;
        pins.heldUpEdge = c.heldUpEdge;
        pins.holdUp = c.holdUp;
        kelvaspi::BitEngine engine(pins, timer);

        EXPECT_EQ(engine.shiftBits(0x5A, 8), 0xFF);
        ASSERT_EQ(pins.edges.size(), 16u);
        const auto gaps = gapsOf(pins.edges);
        for (size_t i = 0; i < gaps.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_GE(gaps[i], 50);
            const bool aroundHoldUp = i + 1 == c.heldUpEdge || i == c.heldUpEdge;
            if (!aroundHoldUp) {
                EXPECT_EQ(gaps[i], 60);
            }
        }
    }
}

} // namespace
