#pragma once
#include "port/PortBackend.h"

#include <memory>

namespace kelvaport {

// The three port registers as the driver's callers see them: addresses
// outside PortBase..PortBase+2, and every address while no backend is open,
// read 0xFF (the data-in line high: no drive answers) and ignore writes.
// Values are cut to a byte on the way in and on the way out.
class PortRegisters {
public:
    void attach(std::unique_ptr<PortBackend> backend) { backend_ = std::move(backend); }
    // The backend's closing message (see PortBackend::close).
    std::string detach();
    bool attached() const { return backend_ != nullptr; }

    int32_t read(int32_t address);
    void write(int32_t address, int32_t value);

private:
    std::unique_ptr<PortBackend> backend_;
};

} // namespace kelvaport
