/*
 * Chip select on resets the frame state and fixes the status byte and the faults for the whole
 * frame. Falling edges then put out the next bit, rising edges sample both lines, and the edge
 * completing the command byte looks up the width and fetches a read's value. Chip select off
 * checks the bit count and builds the frame; writes reach the drive only there.
 */
#include "drivesim/SpiSlave.h"

#include "drive/DriveRegisterMap.h"
#include "drivesim/Drive.h"

#include <utility>

namespace drivesim {

namespace {

// 16-bit values are sign-extended, 8-bit ones are not: 0xFFFF reads as -1, 0xFF as 255.
int32_t asWidthReads(uint32_t bits, int width)
{
    switch (width) {
    case 8:
        return int32_t(bits & 0xFF);
    case 16:
        return int16_t(uint16_t(bits));
    case 32:
        return int32_t(bits);
    default:
        return 0;
    }
}

} // namespace

SpiSlave::SpiSlave(int axis, Drive* drive, bool idleLevel, int64_t minHalfPeriodNs)
    : axis_(axis), drive_(drive), idle_(idleLevel), minHalfPeriodNs_(minHalfPeriodNs), out_(idleLevel)
{
}

std::optional<SpiFrame> SpiSlave::chipSelect(bool on, int64_t nowNs)
{
    if (on == selected_) return std::nullopt;
    selected_ = on;
    out_ = idle_;
    if (on) {
        bits_ = 0;
        received_ = sent_ = 0;
        width_ = 0;
        command_ = 0;
        readValue_ = 0;
        deaf_ = !drive_ || unplugged_ || !drive_->answering();
        garbleFrame_ = garbled_;
        lateBit_ = idle_;
        status_ = deaf_ ? 0 : drive_->statusByte(); // the status as the frame begins
        return std::nullopt;
    }
    if (bits_ == 0) return std::nullopt;

    SpiFrame frame;
    frame.axis = axis_;
    frame.bits = bits_;
    frame.endNs = nowNs;
    // width_ is 0 for a status command, so that frame is complete with the command byte alone.
    if (bits_ < zephan::CommandBits || bits_ != zephan::CommandBits + width_)
        return frame; // cut short (or overlong): nothing happens

    frame.status = uint8_t(sent_);
    const int32_t reg = command_ & zephan::RegisterNumberMask;
    if (command_ == zephan::StatusCommand) {
        frame.kind = SpiFrame::Kind::Status;
        frame.reg = zephan::RegStatus;
        frame.value = frame.status;
    } else if (command_ & zephan::WriteFlag) {
        const auto value = uint32_t(received_ >> zephan::CommandBits);
        frame.kind = SpiFrame::Kind::Write;
        frame.reg = reg;
        frame.value = asWidthReads(value, width_);
        if (!deaf_) drive_->write(reg, value);
    } else {
        frame.kind = SpiFrame::Kind::Read;
        frame.reg = reg;
        // Taken from the levels on the line, not from readValue_, so garbled bits show as they
        // were sent.
        frame.value = asWidthReads(uint32_t(sent_ >> zephan::CommandBits), width_);
    }
    return frame;
}

void SpiSlave::clockEdge(bool rising, bool dataOut, int64_t nowNs)
{
    // Edges are timed even while deselected, so a frame's first edge is measured against the last
    // one before it.
    const bool tooShort = hadEdge_ && nowNs - lastEdge_ < minHalfPeriodNs_;
    lastEdge_ = nowNs;
    hadEdge_ = true;
    if (!selected_) return;
    // A half period below the drive's minimum garbles the bit both ways.
    if (tooShort) ++shortHalfPeriods_;

    if (!rising) {
        bool bit = nextBit();
        // Sends the previous bit and keeps this one for the next falling edge, starting from the
        // idle level.
        if (garbleFrame_) std::swap(bit, lateBit_);
        out_ = deaf_ ? idle_ : (bit != tooShort);
        return;
    }
    if (tooShort && !deaf_) out_ = !out_;
    const bool sampled = dataOut != tooShort;
    // Further bits are only counted, as a shift by 64 or more is undefined.
    if (bits_ < 64) {
        received_ |= uint64_t(sampled) << bits_;
        sent_ |= uint64_t(out_) << bits_;
    }
    ++bits_;
    if (bits_ == zephan::CommandBits) decodeCommand();
}

bool SpiSlave::nextBit() const
{
    if (bits_ < zephan::CommandBits) return (status_ >> bits_) & 1;
    const bool isRead = (command_ & zephan::WriteFlag) == 0;
    const int index = bits_ - zephan::CommandBits;
    return isRead && index < width_ && ((readValue_ >> index) & 1);
}

void SpiSlave::decodeCommand()
{
    command_ = uint8_t(received_);
    const int32_t reg = command_ & zephan::RegisterNumberMask;
    const bool status = command_ == zephan::StatusCommand;
    width_ = status ? 0 : int(zephan::registerWidth(reg));
    if (!(command_ & zephan::WriteFlag) && !status && !deaf_) readValue_ = drive_->read(reg);
}

} // namespace drivesim
