#include "ctl/RunCommand.h"

#include "ctl/CommandError.h"
#include "ctl/CommandSession.h"
#include "ctl/Interruption.h"
#include "ctl/OutputFile.h"
#include "ctl/StandardOutput.h"
#include "ctl/WritesUntilInterrupted.h"
#include "link/SpiLink.h"

#include <iostream>

namespace zephan::ctl {

namespace {

// The report lost on its way to stdout: the command fails, and stderr says
// what it did to a drive all the same.
void reportLostOutput(const std::string& who, const std::string& lost, const Report& report)
{
    std::cerr << who << "the report could not be written to stdout (" << lost << ")";
    if (!report.done.isEmpty()) std::cerr << "; " << report.done.toStdString();
    std::cerr << "\n";
}

// `who` leads the line on stderr: "zephanctl: set: " once the command runs.
// The rows found before the failure still show on stdout (without --json).
void printFailure(const CtlInvocation& invocation, Report& report, const std::string& who, const std::string& error,
                  int status)
{
    const std::string usage = invocation.command ? commandUsage(*invocation.command) : ctlUsageText();
    report.json.insert("ok", false);
    report.json.insert("error", QString::fromStdString(error));
    // Its synopsis: the first line of the usage.
    if (status == ExitUsage) report.json.insert("usage", QString::fromStdString(usage.substr(0, usage.find('\n'))));
    const std::string lost = printToStdout(report.render(invocation.json));
    std::cerr << who << error << "\n";
    if (status == ExitUsage) std::cerr << usage;
    if (!lost.empty()) reportLostOutput(who, lost, report);
}

} // namespace

int runCommand(const CtlInvocation& invocation, SpiLink& port)
{
    const CtlCommand& command = *invocation.command;
    WritesUntilInterrupted link(port);
    Report report = commandReport(QString::fromLatin1(command.name));
    CommandSession session(link);
    OutputFiles outputs;
    CommandRun run{invocation.args, *invocation.commandOptions, session, report, outputs};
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
    // The files only for a command that succeeded: a failed one leaves them as they were.
    if (status == ExitDone) {
        try {
            outputs.commit(report);
        } catch (const CommandError& e) {
            status = e.status;
            error = e.what();
        }
    }
    const std::string who = "zephanctl: " + std::string(command.name) + ": ";
    if (status != ExitDone) {
        printFailure(invocation, report, who, error, status);
        return status;
    }
    report.json.insert("ok", true);
    if (const std::string lost = printToStdout(report.render(invocation.json)); !lost.empty()) {
        reportLostOutput(who, lost, report);
        return ExitFailure;
    }
    return status;
}

int reportCommandLineError(const CtlInvocation& invocation)
{
    Report report = commandReport(invocation.command ? QString::fromLatin1(invocation.command->name) : QString());
    printFailure(invocation, report, "zephanctl: ", invocation.error, ExitUsage);
    return ExitUsage;
}

} // namespace zephan::ctl
