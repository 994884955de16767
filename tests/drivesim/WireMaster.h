#pragma once
// A test master for the bench: clocks frames on the port registers the way
// the link does (every level written twice, data-in read right after the
// rising edge), on a virtual clock with a chosen half period.
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "drive/BoardWiring.h"
#include "drivesim/Bench.h"
#include "drivesim/Clock.h"

namespace zephan::test {

class WireMaster {
public:
    WireMaster(drivesim::Bench& bench, drivesim::VirtualClock& clock) : bench_(bench), clock_(clock) {}

    double halfPeriodUs = 6.0;

    void chipSelect(bool on)
    {
        const uint8_t c = bench_.readControl();
        bench_.writeControl(on ? (c | 0x01) : (c & 0xFE));
    }

    bool clockBit(int axis, bool bit)
    {
        const AxisLines pins = AxisLineTable[axis - 1];
        uint8_t out = 0xFF;
        if (!bit) out &= uint8_t(~pins.dataOut);
        clock_.advanceUs(halfPeriodUs);
        bench_.writeData(out & uint8_t(~pins.clock));
        bench_.writeData(out & uint8_t(~pins.clock));
        clock_.advanceUs(halfPeriodUs);
        bench_.writeData(out);
        bench_.writeData(out);
        return (bench_.readStatus() & DataInBit) != 0;
    }

    uint32_t shift(int axis, uint32_t value, int width)
    {
        uint32_t in = 0;
        for (int i = 0; i < width; ++i)
            if (clockBit(axis, (value >> i) & 1)) in |= 1u << i;
        return in;
    }

    // One framed transaction: returns the data bits received; `status`
    // gets the byte received during the command.
    uint32_t frame(int axis, uint8_t command, int width, uint32_t data, uint8_t* status = nullptr)
    {
        chipSelect(true);
        const auto s = uint8_t(shift(axis, command, 8));
        const uint32_t in = width ? shift(axis, data, width) : 0;
        chipSelect(false);
        if (status) *status = s;
        return in;
    }

    static int widthOf(int reg) { return reg >= 64 ? 32 : reg >= 32 ? 16 : 8; }

    int32_t read(int axis, int reg, uint8_t* status = nullptr)
    {
        if (reg == 17) return statusFrame(axis);
        const int width = widthOf(reg);
        const uint32_t bits = frame(axis, uint8_t(reg), width, 0, status);
        if (width == 16) return int16_t(uint16_t(bits));
        return int32_t(bits);
    }

    void write(int axis, int reg, int32_t value, uint8_t* status = nullptr)
    {
        frame(axis, uint8_t(reg | 0x80), widthOf(reg), uint32_t(value), status);
    }

    uint8_t statusFrame(int axis)
    {
        uint8_t s = 0;
        frame(axis, 0x00, 0, 0, &s);
        return s;
    }

private:
    drivesim::Bench& bench_;
    drivesim::VirtualClock& clock_;
};

// A bench on a virtual clock with a master on its wire; it traces into
// `tracePath` when one is given.
struct WireBench {
    explicit WireBench(const std::string& options = "", const std::string& tracePath = {}) : tracePath(tracePath)
    {
        std::string text = options;
        if (!tracePath.empty()) text += (text.empty() ? "" : ",") + ("trace=" + tracePath);
        std::string error;
        bench = drivesim::Bench::create(text, clock, error);
        EXPECT_TRUE(bench) << error;
        master = std::make_unique<WireMaster>(*bench, clock);
    }

    std::string tracePath;
    drivesim::VirtualClock clock;
    std::unique_ptr<drivesim::Bench> bench;
    std::unique_ptr<WireMaster> master;
};

} // namespace zephan::test
