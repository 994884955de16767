#pragma once
// Files the commands write (a run's samples, a profile's moves): whole or not at all.
#include <QString>

#include <string>

namespace zephan::ctl {

// Writes `text` to `path` through a temporary file; a CommandError (failure)
// naming the file when it cannot be written.
void writeOutputFile(const QString& path, const std::string& text);

} // namespace zephan::ctl
