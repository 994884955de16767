#pragma once
#include <string>
#include <string_view>

namespace kelvaport {

// One line on why the port device cannot be used (`action` is what failed:
// "open" or "claim", `error` the errno) with the fix that fits the reason,
// and the way to try without hardware, both with `program`, the one that
// runs ("zephan", "zephanctl").
std::string portOpenFailureText(std::string_view action, std::string_view device, int error, std::string_view program);

} // namespace kelvaport
