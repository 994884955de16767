#pragma once
#include "options/ProgramOptions.h"

#include <optional>
#include <string>
#include <vector>

namespace zephan {

// What the command line asks for. The program has no other settings: the
// port choice goes to the port driver through KELVAPORT, set before the
// link opens.
struct CommandLine {
    using Action = ProgramAction;
    Action action = Action::Run;
    std::optional<std::string> kelvaport; // value for KELVAPORT; none: leave as is
    std::string error;                    // for Action::Error
};

// args excludes the program name.
CommandLine parseCommandLine(const std::vector<std::string>& args);

std::string usageText(const std::string& program);

} // namespace zephan
