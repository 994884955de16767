// A port driver that records every call and answers from a script: the
// data-in line (status bit 6) from a queue of bits or its idle level, the
// control register from the last value written. The other status bits read
// as 1, so a caller that forgets to mask bit 6 sees ones.
#include "PortRecorder.h"
#include "drive/BoardWiring.h"
#include "port/kelvaport.h"

#include <cstddef>
#include <deque>
#include <vector>

#define RECORDER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
using zephan::ControlPort;
using zephan::StatusPort;

std::vector<RecorderEvent> events;
std::deque<bool> queuedBits;
bool idleHigh = true;
int32_t control = 0x04;

void record(int32_t kind, int32_t address, int32_t value) { events.push_back({kind, address, value}); }

int32_t answer(int32_t address)
{
    if (address == ControlPort) return control;
    if (address != StatusPort) return 0xFF;
    bool high = idleHigh;
    if (!queuedBits.empty()) {
        high = queuedBits.front();
        queuedBits.pop_front();
    }
    return high ? 0xFF : 0xFF & ~zephan::DataInBit;
}
} // namespace

RECORDER_EXPORT void RecorderReset(void)
{
    events.clear();
    queuedBits.clear();
    idleHigh = true;
    control = 0x04;
}

RECORDER_EXPORT void RecorderSetIdleHigh(int32_t high) { idleHigh = high != 0; }

RECORDER_EXPORT void RecorderQueueBits(uint32_t bits, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) queuedBits.push_back(((bits >> i) & 1u) != 0);
}

RECORDER_EXPORT void RecorderSetControl(int32_t value) { control = value; }

RECORDER_EXPORT int32_t RecorderEventCount(void) { return static_cast<int32_t>(events.size()); }

RECORDER_EXPORT RecorderEvent RecorderEventAt(int32_t index) { return events.at(static_cast<size_t>(index)); }

RECORDER_EXPORT int32_t OpenPortDriver(void)
{
    record(RecorderOpen, 0, 0);
    return 1;
}

RECORDER_EXPORT void ClosePortDriver(void) { record(RecorderClose, 0, 0); }

RECORDER_EXPORT void SetHardAccess(int32_t on) { record(RecorderHardAccess, 0, on); }

RECORDER_EXPORT int32_t ReadPort(int32_t address)
{
    const int32_t value = answer(address);
    record(RecorderRead, address, value);
    return value;
}

RECORDER_EXPORT void WritePort(int32_t address, int32_t value)
{
    if (address == ControlPort) control = value;
    record(RecorderWrite, address, value);
}
