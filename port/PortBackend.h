#pragma once
#include "drive/BoardWiring.h"

#include <cstdint>
#include <string>

namespace kelvaport {

using zephan::ControlPort;
using zephan::PortBase;
using zephan::StatusPort;

// One way of reaching the three parallel-port registers. Addresses are
// absolute; an address outside PortBase..PortBase+2 never reaches a backend.
class PortBackend {
public:
    virtual ~PortBackend() = default;
    virtual int32_t read(int32_t address) = 0;              // 0..255
    virtual void write(int32_t address, int32_t value) = 0; // value 0..255
    // Ends the use of the port: a one-line message of what failed on the
    // way (the bench's state not saved), empty when nothing did.
    virtual std::string close() { return {}; }
};

} // namespace kelvaport
