#pragma once
#include "BoardWiring.h"

#include <cstdint>

namespace kelvaport {

using zephan::ControlPort;
using zephan::PortBase;
using zephan::StatusPort;

// One way of reaching the three parallel-port registers. Addresses are
// absolute; an address outside PortBase..PortBase+2 never reaches a backend.
class PortBackend {
public:
    virtual ~PortBackend() = default;
    virtual int32_t read(int32_t address) = 0;            // 0..255
    virtual void write(int32_t address, int32_t value) = 0; // value 0..255
};

} // namespace kelvaport
