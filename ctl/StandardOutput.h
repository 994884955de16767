#pragma once
// Everything zephanctl prints for scripts goes out here: the text to stdout,
// flushed at once. A write that fails (a full disk, a reader gone) is an
// error of the command, never a silent loss.
#include <string>

namespace zephan::ctl {

// Empty when `text` went out; else why not ("No space left on device").
std::string printToStdout(const std::string& text);

} // namespace zephan::ctl
