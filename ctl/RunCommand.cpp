#include "ctl/RunCommand.h"

#include "ctl/CommandError.h"
#include "ctl/CommandSession.h"
#include "ctl/Interruption.h"
#include "ctl/WritesUntilInterrupted.h"
#include "link/SpiLink.h"

#include <iostream>

namespace zephan::ctl {

namespace {

// `who` leads the line on stderr: "zephanctl: set: " once the command runs.
void printFailure(const CtlInvocation& invocation, Report& report, const std::string& who, const std::string& error,
                  int status)
{
    const std::string usage = invocation.command ? commandUsage(*invocation.command) : ctlUsageText();
    report.json.insert("ok", false);
    report.json.insert("error", QString::fromStdString(error));
    // Its synopsis: the first line of the usage.
    if (status == ExitUsage) report.json.insert("usage", QString::fromStdString(usage.substr(0, usage.find('\n'))));
    if (invocation.json) std::cout << report.render(true) << std::flush;
    std::cerr << who << error << "\n";
    if (status == ExitUsage) std::cerr << usage;
}

} // namespace

int runCommand(const CtlInvocation& invocation, SpiLink& port)
{
    const CtlCommand& command = *invocation.command;
    WritesUntilInterrupted link(port);
    Report report = commandReport(QString::fromLatin1(command.name));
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
    if (opened) {
        session.close();
        // A state the bench could not save: the command's work is lost.
        if (const std::string failure = link.portCloseError(); !failure.empty() && status != ExitFailure) {
            status = ExitFailure;
            error = portFailure(failure);
        }
    }
    if (interrupted()) {
        status = ExitFailure;
        // A wait the signal ended says which one.
        if (error.find("by a signal") == std::string::npos)
            error = "stopped by a signal" + std::string(opened ? "; the link is closed" : "");
    }
    if (status == ExitDone) {
        report.json.insert("ok", true);
        std::cout << report.render(invocation.json) << std::flush;
        return status;
    }
    // The rows found before the failure still show.
    if (!invocation.json) std::cout << report.render(false) << std::flush;
    printFailure(invocation, report, "zephanctl: " + std::string(command.name) + ": ", error, status);
    return status;
}

int reportCommandLineError(const CtlInvocation& invocation)
{
    Report report = commandReport(invocation.command ? QString::fromLatin1(invocation.command->name) : QString());
    printFailure(invocation, report, "zephanctl: ", invocation.error, ExitUsage);
    return ExitUsage;
}

} // namespace zephan::ctl
