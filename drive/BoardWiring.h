#pragma once
// The one definition of the interface board and the wire between the PC's
// parallel port and the drives: the port registers, which bit carries which
// line, the command byte of a frame and the drive's timing limit. The link
// library clocks by it, the port driver filters addresses by it and the
// virtual drive bench decodes the lines by it.
#include <array>
#include <cstdint>

namespace zephan {

// ---- port registers ----------------------------------------------------------
inline constexpr int32_t PortBase = 888; // data register (0x378)
inline constexpr int32_t StatusPort = PortBase + 1;
inline constexpr int32_t ControlPort = PortBase + 2;

// Control bit 0 (pin 1, strobe, inverted by the port: active low at the
// connector), shared by all axes; set = selected.
inline constexpr uint8_t ChipSelectBit = 0x01;
// Status bit 6 (pin 10), the shared data-in line.
inline constexpr uint8_t DataInBit = 0x40;

// ---- data register: clock and data-out of each axis --------------------------
struct AxisLines {
    uint8_t dataOut;
    uint8_t clock;
};

inline constexpr int32_t FirstAxis = 1;
inline constexpr int32_t AxisCount = 4;

// Axis 1 on data bits 0/1 (connector pins 2/3) up to axis 4 on bits 6/7.
inline constexpr std::array<AxisLines, AxisCount> AxisLineTable = {
    {{0x01, 0x02}, {0x04, 0x08}, {0x10, 0x20}, {0x40, 0x80}}};

// ---- command byte ------------------------------------------------------------
// Bit 7 the write flag, bits 0..6 the register number; 0x00 asks for the
// status byte alone.
inline constexpr uint8_t StatusCommand = 0x00;
inline constexpr uint8_t WriteFlag = 0x80;
inline constexpr uint8_t RegisterNumberMask = 0x7F;
// The command byte's length; a drive loads a read's answer once it is in,
// so the value read is the one the drive held at that bit, not at the
// frame's end.
inline constexpr int CommandBits = 8;

// ---- timing --------------------------------------------------------------------
// The drive's shortest clock half period: a shorter one garbles the bit.
inline constexpr int64_t DriveMinHalfPeriodNs = 5'000;

} // namespace zephan
