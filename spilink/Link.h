#pragma once
#include "spilink/BitEngine.h"
#include "spilink/HalfBitTimer.h"
#include "spilink/MonotonicCounter.h"
#include "spilink/PortPins.h"

namespace kelvaspi {

// The state and the routines behind the six exported entry points. Register
// routines run only between open() and close(); outside that, and for axes
// or register numbers without lines or registers, they touch no port: a read
// gives 0, a write does nothing, and the status byte stays as it was.
class Link {
public:
    void open();
    void close();
    int32_t read(int32_t axis, int32_t reg);
    void write(int32_t axis, int32_t reg, int32_t value);
    int32_t statusReg() const { return statusByte_; }
    void refreshStatusReg(int32_t axis);

private:
    PortPins pins_;
    HalfBitTimer timer_{monotonicCount};
    BitEngine engine_{pins_, timer_};
    int16_t statusByte_ = 0;
    bool open_ = false;
};

} // namespace kelvaspi
