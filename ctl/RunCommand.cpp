#include "RunCommand.h"

#include "CommandError.h"
#include "CommandSession.h"
#include "Interruption.h"
#include "SpiLink.h"

#include <cstdio>
#include <iostream>

namespace zephan::ctl {

int runCommand(const CtlInvocation& invocation, SpiLink& link)
{
    const CtlCommand& command = *invocation.command;
    Report report;
    CommandSession session(link);
    CommandRun run{invocation.args, *invocation.commandOptions, session, report};
    int status = ExitDone;
    std::string error;
    try {
        command.run(run);
    } catch (const CommandError& e) {
        status = e.status;
        error = e.what();
    }
    const bool opened = session.opened();
    session.close();
    if (interrupted()) {
        status = ExitFailure;
        error = "stopped by a signal" + std::string(opened ? "; the link is closed" : "");
    }

    report.json.insert("command", QString::fromLatin1(command.name));
    report.json.insert("ok", status == ExitDone);
    if (!error.empty()) report.json.insert("error", QString::fromStdString(error));
    std::cout << report.render(invocation.json) << std::flush;
    if (!error.empty()) std::cerr << "zephanctl: " << command.name << ": " << error << "\n";
    if (status == ExitUsage) std::cerr << commandUsage(command);
    return status;
}

} // namespace zephan::ctl
