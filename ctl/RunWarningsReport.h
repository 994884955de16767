#pragma once
// A run's warnings in a command's report: a row each for people, the
// `warnings` array for scripts, and a failure when the run's figures
// cannot be trusted (the drive lost, garbled or tripped).
#include "ctl/CommandTable.h"
#include "warnings/RunWarnings.h"

namespace zephan::ctl {

void reportRunWarnings(CommandRun& run, const RunWarnings& warnings);

// A CommandError (failure) naming what went wrong, when the figures cannot be trusted.
void failIfUntrusted(const RunWarnings& warnings);

} // namespace zephan::ctl
