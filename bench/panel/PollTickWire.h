#pragma once
// The wire time of the main window's normal poll tick: 11 frames, 56, 72,
// 40, 42, 44 (16 and 32 bits of data), 20, 24, 23 (8 bits), 50, 52 and the
// status frame. On the wire that is 469 half bits of 6 us, n bits taking
// (2n - 1) half bits: 2.814 ms.
namespace zephan::bench {

// Bits on the wire per frame: command byte plus data; the status frame is
// the command byte alone.
inline constexpr int NormalTickBits[] = {8 + 16, 8 + 32, 8 + 16, 8 + 16, 8 + 16, 8 + 8,
                                         8 + 8,  8 + 16, 8 + 16, 8 + 8,  8};
inline constexpr double HalfBitNs = 6000.0;

constexpr double pollTickWireNs()
{
    int halfBits = 0;
    for (int bits : NormalTickBits) halfBits += 2 * bits - 1;
    return halfBits * HalfBitNs;
}

} // namespace zephan::bench
