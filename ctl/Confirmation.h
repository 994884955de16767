#pragma once
#include <QString>

namespace zephan::ctl {

// Asks `question` (without its question mark) on the terminal: true only
// for a yes. With no terminal to ask on, or at Ctrl+C, the answer is no.
bool askOnTerminal(const QString& question);

} // namespace zephan::ctl
