#pragma once
// zephanctl's command line: the port choice and --json before the command,
// then the command with its own arguments and options.
#include "ctl/CommandTable.h"
#include "options/ProgramOptions.h"

#include <QCommandLineParser>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zephan::ctl {

struct CtlInvocation {
    using Action = ProgramAction;
    Action action = Action::Run;
    std::optional<std::string> kelvaport; // value for KELVAPORT; none: leave as is
    bool json = false;
    bool waitForState = false;           // --wait: a bench state in use is waited for
    const CtlCommand* command = nullptr; // for Run, and for an Error in a command's arguments
    QStringList args;                    // the command's arguments
    std::shared_ptr<QCommandLineParser> commandOptions;
    std::string error; // for Error
};

// args excludes the program name.
CtlInvocation parseCtlCommandLine(const std::vector<std::string>& args);

// The KELVAPORT value to set (none: leave `current`, the environment's, as
// it is): the port choice, and a bench told to wait for its state (--wait).
std::optional<std::string> portSetting(const CtlInvocation& invocation, const char* current);

std::string ctlUsageText();
// "Usage: zephanctl [options] set AXIS REGISTER VALUE"
std::string commandUsage(const CtlCommand& command);

} // namespace zephan::ctl
