#pragma once

namespace zephan::ctl {

// Ctrl+C (and SIGTERM, SIGHUP) no longer end the process at once: they set a
// flag that the commands look at, so the program still closes the link (and
// the bench keeps its state). A blocking read, such as a question on the
// terminal, returns at the signal.
void catchInterruptions();
bool interrupted();

} // namespace zephan::ctl
