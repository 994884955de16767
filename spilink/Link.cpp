/*
 * Turns register numbers into frames and keeps the status byte that came with the last one. A
 * register routine first checks that the link is open, and read and write also need a data width
 * for the number; then registerTransaction does the port work. statusByte_ changes only when a
 * frame was really sent.
 */
#include "spilink/Link.h"

#include "port/kelvaport.h"
#include "spilink/RegisterFrames.h"
#include "spilink/RegisterTransaction.h"

namespace kelvaspi {

void Link::open()
{
    pins_.setPortBase(zephan::PortBase);
    timer_.calibrate(MonotonicCounterFrequency);
    OpenPortDriver();
    SetHardAccess(0);
    open_ = true;
}

// Releases the driver only: the lines keep their levels, the state its values.
void Link::close()
{
    ClosePortDriver();
    open_ = false;
}

int32_t Link::read(int32_t axis, int32_t reg)
{
    const int width = dataWidthOf(reg);
    if (!open_ || width == 0) return 0;
    FrameReply reply;
    // The status comes back during the command byte, so this frame has no data bits. statusByte_
    // is left alone here; refreshStatusReg is the call that updates it.
    if (reg == zephan::RegStatus)
        return registerTransaction(pins_, engine_, axis, zephan::StatusCommand, 0, 0, reply) ? reply.status : 0;
    if (!registerTransaction(pins_, engine_, axis, static_cast<uint8_t>(reg), width, 0, reply)) return 0;
    statusByte_ = static_cast<int16_t>(reply.status);
    // A 16-bit value is sign-extended, so 0xFFFE reads as -2; an 8-bit one stays 0 to 255.
    return width == 16 ? static_cast<int16_t>(reply.data) : reply.data;
}

void Link::write(int32_t axis, int32_t reg, int32_t value)
{
    const int width = dataWidthOf(reg);
    if (!open_ || width == 0) return;
    FrameReply reply;
    const auto command = static_cast<uint8_t>(reg | zephan::WriteFlag);
    if (registerTransaction(pins_, engine_, axis, command, width, value, reply))
        statusByte_ = static_cast<int16_t>(reply.status);
}

void Link::refreshStatusReg(int32_t axis)
{
    FrameReply reply;
    if (open_ && registerTransaction(pins_, engine_, axis, zephan::StatusCommand, 0, 0, reply))
        statusByte_ = static_cast<int16_t>(reply.status);
}

} // namespace kelvaspi
