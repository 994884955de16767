#include "steptest/StepRunFiles.h"

#include <QFileInfo>

namespace zephan {

QString writeRunsFile(const QString& path, const std::vector<NumberedRun>& runs)
{
    if (runs.empty()) return "No runs to write";
    return writeFilesTogether({{path, formatRunsCsv(runs)}});
}

QString writeRunFilesEach(const QString& path, const std::vector<NumberedRun>& runs)
{
    if (runs.empty()) return "No runs to write";
    std::vector<std::pair<QString, std::string>> files;
    for (const NumberedRun& run : runs) files.emplace_back(eachRunFileName(path, run.number), formatRunsCsv({run}));
    return writeFilesTogether(files);
}

OpenedRuns readRunsFile(const QString& path)
{
    const ReadFile file = readRunsFileBytes(path);
    if (!file.error.isEmpty()) return {{}, file.error};
    ParsedRuns parsed = parseRunsCsv(std::string_view(file.bytes.constData(), size_t(file.bytes.size())));
    if (!parsed.error.empty())
        return {{}, QString("Could not read %1: %2").arg(path, QString::fromStdString(parsed.error))};
    const std::string name = QFileInfo(path).fileName().toStdString();
    for (size_t k = 0; k < parsed.runs.size(); ++k)
        parsed.runs[k].source = name + " #" + std::to_string(parsed.numbers[k]);
    return {std::move(parsed.runs), {}};
}

} // namespace zephan
