#pragma once
#include "CtlCommandLine.h"

namespace zephan {
class SpiLink;
}

namespace zephan::ctl {

// Runs the invocation's command over `link` (opened at its first use and
// closed at the end, also after Ctrl+C), prints its report to stdout and a
// failure to stderr (and in the JSON object), and returns the exit status.
int runCommand(const CtlInvocation& invocation, SpiLink& link);

} // namespace zephan::ctl
