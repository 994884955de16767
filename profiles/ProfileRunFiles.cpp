#include "profiles/ProfileRunFiles.h"

#include "workbench/RunFiles.h"

#include <QFileInfo>

namespace zephan {

QString writeProfileRunsFile(const QString& path, const std::vector<NumberedProfileRun>& runs)
{
    if (runs.empty()) return "No runs to write";
    return writeFilesTogether({{path, formatProfileRuns(runs)}});
}

OpenedProfileRuns readProfileRunsFile(const QString& path)
{
    const ReadFile file = readRunsFileBytes(path);
    if (!file.error.isEmpty()) return {{}, file.error};
    ParsedProfileRuns parsed = parseProfileRuns(std::string_view(file.bytes.constData(), size_t(file.bytes.size())));
    if (!parsed.error.empty())
        return {{}, QString("Could not read %1: %2").arg(path, QString::fromStdString(parsed.error))};
    const std::string name = QFileInfo(path).fileName().toStdString();
    for (size_t k = 0; k < parsed.runs.size(); ++k)
        parsed.runs[k].source = name + " #" + std::to_string(parsed.numbers[k]);
    return {std::move(parsed.runs), {}};
}

} // namespace zephan
