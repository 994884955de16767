#pragma once

namespace zephan::ctl {

// Ctrl+C (and SIGTERM, SIGHUP) no longer end the process at once: they set a
// flag that the commands and the link look at, so that nothing more is
// written to a drive and the program still closes the link (and the bench
// keeps its state). A blocking wait, such as a question on the terminal,
// returns at the signal. A reader that went away (SIGPIPE) makes a write
// fail instead of ending the program.
void catchInterruptions();
bool interrupted();

// A CommandError (failure) saying so once a signal came.
void stopIfInterrupted();

} // namespace zephan::ctl
