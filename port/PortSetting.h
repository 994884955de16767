#pragma once
#include <string>

namespace kelvaport {

inline constexpr const char* DefaultPortDevice = "/dev/parport0";

// Where the port driver reaches the port, as the environment variable
// KELVAPORT names it: unset or empty means the default device; "sim" or
// "sim:OPTIONS" the virtual drive bench; anything else is a device path.
struct PortSetting {
    enum class Kind { Device, Sim };
    Kind kind = Kind::Device;
    std::string argument; // the device path, or the bench options
};

PortSetting parsePortSetting(const char* value);

} // namespace kelvaport
