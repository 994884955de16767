// zephanctl: the drives from a shell. Reads the command line, sets the port
// choice for the port driver, binds the link library and runs one command.
#include "ctl/CommandError.h"
#include "ctl/CtlCommandLine.h"
#include "ctl/Interruption.h"
#include "ctl/RunCommand.h"
#include "ctl/StandardOutput.h"
#include "link/KelvaSpiLibrary.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

using namespace zephan::ctl;

int main(int argc, char* argv[])
{
    const CtlInvocation invocation = parseCtlCommandLine({argv + 1, argv + argc});
    switch (invocation.action) {
    case CtlInvocation::Action::Help:
    case CtlInvocation::Action::Version:
        if (const std::string lost = printToStdout(
                invocation.action == CtlInvocation::Action::Help ? ctlUsageText() : "zephanctl " ZEPHAN_VERSION "\n");
            !lost.empty()) {
            std::fprintf(stderr, "zephanctl: the output could not be written to stdout (%s)\n", lost.c_str());
            return ExitFailure;
        }
        return ExitDone;
    case CtlInvocation::Action::Error:
        return reportCommandLineError(invocation);
    case CtlInvocation::Action::Run:
        break;
    }
    // The port driver reads it when the link opens.
    if (const auto setting = portSetting(invocation, std::getenv("KELVAPORT")))
        setenv("KELVAPORT", setting->c_str(), 1);

    int qtArgc = 1;
    QCoreApplication app(qtArgc, argv);
    catchInterruptions();
    zephan::KelvaSpiLibrary link([](const std::string& what) {
        std::fprintf(stderr, "zephanctl: %s\n", what.c_str());
        std::exit(ExitFailure);
    });
    return runCommand(invocation, link);
}
