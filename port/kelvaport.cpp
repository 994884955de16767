// The six C routines of libkelvaport.so. Which backend serves the port is
// decided anew at each OpenPortDriver from the environment variable KELVAPORT.
#include "port/kelvaport.h"

#include "port/PortRegisters.h"
#include "port/PortSetting.h"
#include "port/PpdevBackend.h"
#include "port/SimBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#define KELVAPORT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

kelvaport::PortRegisters registers;
std::string lastOpenError;  // empty after an open that succeeded
std::string lastCloseError; // empty after a close that went well

// `text` into `buffer` cut to `size` bytes with its NUL; its full length.
int32_t copyOut(const std::string& text, char* buffer, int32_t size)
{
    if (buffer && size > 0) {
        const size_t copied = std::min(text.size(), static_cast<size_t>(size) - 1);
        std::memcpy(buffer, text.data(), copied);
        buffer[copied] = '\0';
    }
    return static_cast<int32_t>(text.size());
}

std::unique_ptr<kelvaport::PortBackend> openBackend(const kelvaport::PortSetting& setting, std::string& error)
{
    if (setting.kind == kelvaport::PortSetting::Kind::Sim) return kelvaport::makeSimBackend(setting.argument, error);
    return kelvaport::PpdevBackend::open(setting.argument, error);
}

} // namespace

KELVAPORT_EXPORT int32_t OpenPortDriver(void)
{
    registers.detach(); // a second open starts afresh
    std::string error;
    auto backend = openBackend(kelvaport::parsePortSetting(std::getenv("KELVAPORT")), error);
    lastOpenError = backend ? std::string() : error;
    if (!backend) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 0;
    }
    registers.attach(std::move(backend));
    return 1;
}

KELVAPORT_EXPORT void ClosePortDriver(void)
{
    lastCloseError = registers.detach();
    if (!lastCloseError.empty()) std::fprintf(stderr, "%s\n", lastCloseError.c_str());
}

// Linux reaches the port through the device file; there is no privileged
// access mode to switch.
KELVAPORT_EXPORT void SetHardAccess(int32_t) {}

KELVAPORT_EXPORT int32_t ReadPort(int32_t address) { return registers.read(address); }

KELVAPORT_EXPORT void WritePort(int32_t address, int32_t value) { registers.write(address, value); }

KELVAPORT_EXPORT int32_t PortOpenError(char* buffer, int32_t size) { return copyOut(lastOpenError, buffer, size); }

KELVAPORT_EXPORT int32_t PortCloseError(char* buffer, int32_t size) { return copyOut(lastCloseError, buffer, size); }
