#pragma once
#include "port/PortBackend.h"

#include <memory>
#include <string>
#include <string_view>

namespace kelvaport {

// The virtual drive bench behind the port interface (KELVAPORT=sim[:OPTIONS]).
// Returns nullptr and fills `error` with a one-line message when the options
// are malformed or the trace file cannot be opened.
std::unique_ptr<PortBackend> makeSimBackend(std::string_view options, std::string& error);

} // namespace kelvaport
