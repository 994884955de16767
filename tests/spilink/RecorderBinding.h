#pragma once
// Reaches the recording port driver that the dynamic loader picked for
// libKelvaSPI.so. When the real driver was loaded instead, the recorder's
// routines are missing and every test says so.
#include "PortRecorder.h"

#include <cstdint>
#include <ostream>
#include <vector>

struct PortEvent {
    int32_t kind;
    int32_t address;
    int32_t value;
    bool operator==(const PortEvent&) const = default;
};
std::ostream& operator<<(std::ostream& out, const PortEvent& event);

class RecorderBinding {
public:
    RecorderBinding();
    bool loaded() const { return eventAt_ != nullptr; }

    void reset() { reset_(); }
    void setIdleHigh(bool high) { setIdleHigh_(high ? 1 : 0); }
    void queueBits(uint32_t bits, int32_t count) { queueBits_(bits, count); }
    void setControl(int32_t value) { setControl_(value); }
    std::vector<PortEvent> events() const;

private:
    decltype(&RecorderReset) reset_ = nullptr;
    decltype(&RecorderSetIdleHigh) setIdleHigh_ = nullptr;
    decltype(&RecorderQueueBits) queueBits_ = nullptr;
    decltype(&RecorderSetControl) setControl_ = nullptr;
    decltype(&RecorderEventCount) eventCount_ = nullptr;
    decltype(&RecorderEventAt) eventAt_ = nullptr;
};
