#pragma once
// Profile runs to and from files; each call does all of its work or changes
// nothing on disk, and says what went wrong in words for the window.
#include "profiles/ProfileRunCsv.h"
#include "workbench/RunFiles.h"

#include <QString>

namespace zephan {

// All runs in one file; empty when written, else the reason.
QString writeProfileRunsFile(const QString& path, const std::vector<NumberedProfileRun>& runs);

using OpenedProfileRuns = OpenedRunsOf<ProfileRecord>;
OpenedProfileRuns readProfileRunsFile(const QString& path);

} // namespace zephan
