#include "SimBackend.h"

namespace kelvaport {

std::unique_ptr<PortBackend> makeSimBackend(std::string_view, std::string& error)
{
    error = "kelvaport: the virtual drive bench (KELVAPORT=sim) is not available in this build";
    return nullptr;
}

} // namespace kelvaport
