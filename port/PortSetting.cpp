/*
 * Sorts the setting's text into simulation or device path.
 */
#include "port/PortSetting.h"

#include <string_view>

namespace kelvaport {

PortSetting parsePortSetting(const char* value)
{
    const std::string_view text = value ? value : "";
    if (text.empty()) return {PortSetting::Kind::Device, DefaultPortDevice};
    if (text == "sim") return {PortSetting::Kind::Sim, ""};
    // "sim:" alone gives empty options, just like "sim"; "simx" is taken as a device path.
    if (text.starts_with("sim:")) return {PortSetting::Kind::Sim, std::string(text.substr(4))};
    return {PortSetting::Kind::Device, std::string(text)};
}

} // namespace kelvaport
