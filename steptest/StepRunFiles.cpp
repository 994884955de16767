/*
 * Ties the step run text format to the shared file helpers by handing them formatRunsCsv and
 * parseRunsCsv.
 */
#include "steptest/StepRunFiles.h"

namespace zephan {

QString writeRunsFile(const QString& path, const std::vector<NumberedRun>& runs)
{
    return writeRunsFileAs(path, runs, &formatRunsCsv);
}

QString writeRunFilesEach(const QString& path, const std::vector<NumberedRun>& runs)
{
    if (runs.empty()) return "No runs to write";
    std::vector<std::pair<QString, std::string>> files;
    // Every text is formatted before the single writeFilesTogether call, so nothing is written
    // while the list is still being built.
    for (const NumberedRun& run : runs) files.emplace_back(eachRunFileName(path, run.number), formatRunsCsv({run}));
    return writeFilesTogether(files);
}

OpenedRuns readRunsFile(const QString& path) { return readRunsFileAs(path, &parseRunsCsv); }

} // namespace zephan
