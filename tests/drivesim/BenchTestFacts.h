#pragma once
// What the bench's tests share: the virtual clock's millisecond, the plant
// that bench options give axis 4, and one drive on the virtual clock.
#include "drive/DriveRegisterMap.h"
#include "drivesim/BenchOptions.h"
#include "drivesim/Drive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace zephan::test {

inline constexpr int64_t Ms = 1'000'000; // nanoseconds of the virtual clock

inline drivesim::Plant plantOf(const std::string& options)
{
    std::string error;
    const auto parsed = drivesim::parseBenchOptions(options, error);
    EXPECT_TRUE(parsed) << error;
    return parsed ? parsed->plants[3] : drivesim::Plant{};
}

// One drive on a clock the test moves by hand.
struct DriveOnVirtualClock {
    explicit DriveOnVirtualClock(int32_t model = 6301, const drivesim::Plant& plant = {})
        : drive({model, 1, false}, 0, plant)
    {
    }
    void advance(int64_t ns)
    {
        now += ns;
        drive.advanceTo(now);
    }
    int32_t error() { return int16_t(uint16_t(drive.read(RegFollowingError))); }
    bool room() { return hasMoveRoom(drive.statusByte()); }

    // A profile's feed: `count` moves of `size`, written while the buffer has
    // room, the clock moved by `tickNs` between ticks; the steps written.
    int64_t stream(int count, int16_t size, int64_t tickNs)
    {
        int64_t sum = 0;
        while (count > 0) {
            for (; count > 0 && room(); --count) {
                drive.write(RegMove, uint16_t(size));
                sum += size;
            }
            advance(tickNs);
        }
        return sum;
    }

    int64_t now = 0;
    drivesim::Drive drive;
};

} // namespace zephan::test
