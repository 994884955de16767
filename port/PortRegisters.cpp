/*
 * Guards the backend: each access is checked for an open backend and a valid address before it is
 * forwarded.
 */
#include "port/PortRegisters.h"

namespace kelvaport {

namespace {
constexpr int32_t Released = 0xFF;

bool isPortRegister(int32_t address) { return address >= PortBase && address <= ControlPort; }
} // namespace

std::string PortRegisters::detach()
{
    if (!backend_) return {};
    // Closed before it is destroyed, since the message can only come from a live backend.
    std::string error = backend_->close();
    backend_.reset();
    return error;
}

int32_t PortRegisters::read(int32_t address)
{
    if (!backend_ || !isPortRegister(address)) return Released;
    return backend_->read(address) & 0xFF;
}

void PortRegisters::write(int32_t address, int32_t value)
{
    if (backend_ && isPortRegister(address)) backend_->write(address, value & 0xFF);
}

} // namespace kelvaport
