/*
 * Builds the port traffic a correct frame should make, as a list the tests compare with the
 * recorder's log. bitsOf turns a number into bits, and expectedFrame wraps such bits in chip
 * select events.
 */
#include "LinkFixture.h"

namespace {
struct Pins {
    int data;
    int clock;
};
// Axes 1..4 on data register bits 0/1, 2/3, 4/5, 6/7.
constexpr Pins PinsOfAxis[] = {{0, 0}, {0x01, 0x02}, {0x04, 0x08}, {0x10, 0x20}, {0x40, 0x80}};
} // namespace

std::vector<int> bitsOf(uint32_t value, int width)
{
    std::vector<int> bits;
    for (int i = 0; i < width; ++i) bits.push_back(static_cast<int>((value >> i) & 1u));
    return bits;
}

std::vector<PortEvent> expectedFrame(int axis, const std::vector<int>& bits, int control)
{
    const Pins pins = PinsOfAxis[axis];
    std::vector<PortEvent> events = {{'R', 890, control}, {'W', 890, control | 0x01}};
    for (int bit : bits) {
        // For a zero on axis 1, high is 0xFE and low 0xFC; the other axes' lines stay 1.
        const int high = bit ? 0xFF : 0xFF & ~pins.data;
        const int low = high & ~pins.clock;
        events.insert(events.end(),
                      {{'W', 888, low}, {'W', 888, low}, {'W', 888, high}, {'W', 888, high}, {'R', 889, 0xFF}});
    }
    events.insert(events.end(), {{'R', 890, control | 0x01}, {'W', 890, control & 0xFE}});
    return events;
}
