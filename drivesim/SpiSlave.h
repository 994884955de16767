#pragma once
// The wire side of one axis: decodes the clock and data-out edges of its pin
// pair into frames for the drive on that axis (or for nobody) and drives the
// data-in line while it is being clocked. Clock idles high; the drive puts a
// bit out on the falling edge and samples on the rising edge, LSB first;
// the command byte comes first and the register number fixes the width.
#include <cstdint>
#include <optional>

#include "drive/BoardWiring.h"
#include "drivesim/SpiFrame.h"

namespace drivesim {

class Drive;

class SpiSlave {
public:
    // `drive` may be null: an empty axis, whose frames carry the idle level.
    SpiSlave(int axis, Drive* drive, bool idleLevel, int64_t minHalfPeriodNs = zephan::DriveMinHalfPeriodNs);

    // Chip select switched on or off; off ends a frame, which is returned
    // when at least one bit was clocked.
    std::optional<SpiFrame> chipSelect(bool on, int64_t nowNs);
    void clockEdge(bool rising, bool dataOut, int64_t nowNs);

    // Faults of the axis, taken up as the next frame begins: an unplugged
    // drive neither hears nor answers; a garbled one sends each bit one
    // clock late.
    void setUnplugged(bool unplugged) { unplugged_ = unplugged; }
    void setGarbled(bool garbled) { garbled_ = garbled; }

    // The level of the data-in line while this axis is clocked.
    bool dataIn() const { return out_; }
    int64_t shortHalfPeriods() const { return shortHalfPeriods_; }

private:
    void decodeCommand();
    bool nextBit() const;

    int axis_;
    Drive* drive_;
    bool idle_;
    int64_t minHalfPeriodNs_;

    bool selected_ = false;
    bool deaf_ = false; // nobody listens to this frame
    bool unplugged_ = false;
    bool garbled_ = false;
    bool garbleFrame_ = false;
    bool lateBit_ = false; // the bit a garbled drive sends next
    bool out_;
    int bits_ = 0;
    uint64_t received_ = 0; // bits sampled from data-out
    uint64_t sent_ = 0;     // data-in levels at each sample
    uint8_t status_ = 0;
    uint8_t command_ = 0;
    int width_ = 0;
    uint32_t readValue_ = 0;
    int64_t lastEdge_ = 0;
    bool hadEdge_ = false;
    int64_t shortHalfPeriods_ = 0;
};

} // namespace drivesim
