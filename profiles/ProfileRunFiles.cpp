/*
 * Joins the profile run format to the shared file routines, which get its formatter and parser.
 */
#include "profiles/ProfileRunFiles.h"

namespace zephan {

QString writeProfileRunsFile(const QString& path, const std::vector<NumberedProfileRun>& runs)
{
    return writeRunsFileAs(path, runs, &formatProfileRuns);
}

OpenedProfileRuns readProfileRunsFile(const QString& path) { return readRunsFileAs(path, &parseProfileRuns); }

} // namespace zephan
