#pragma once
#include "port/PortBackend.h"

#include <memory>
#include <string>

namespace kelvaport {

// The real parallel port through the kernel's ppdev interface: no root and no
// I/O privileges, only access to the device file (usually the group lp).
class PpdevBackend final : public PortBackend {
public:
    // Opens and claims `device`; on failure returns nullptr and a one-line
    // message naming the device, the system's reason and the fix.
    static std::unique_ptr<PpdevBackend> open(const std::string& device, std::string& error);
    ~PpdevBackend() override;

    PpdevBackend(const PpdevBackend&) = delete;
    PpdevBackend& operator=(const PpdevBackend&) = delete;

    int32_t read(int32_t address) override;
    void write(int32_t address, int32_t value) override;

private:
    explicit PpdevBackend(int fd) : fd_(fd) {}
    int fd_;
};

} // namespace kelvaport
