#pragma once
#include "ctl/CtlCommandLine.h"

namespace zephan {
class SpiLink;
}

namespace zephan::ctl {

// Runs the invocation's command over `link` (opened at its first use and
// closed at the end, also after Ctrl+C), prints its report to stdout and a
// failure to stderr (and in the JSON object), and returns the exit status.
// Once a signal came nothing more is written to a drive; a port that cannot
// be used ends the command with its cause.
int runCommand(const CtlInvocation& invocation, SpiLink& link);

// A command line that cannot be read: the reason and the usage on stderr,
// and with --json the object too. Returns the exit status.
int reportCommandLineError(const CtlInvocation& invocation);

} // namespace zephan::ctl
