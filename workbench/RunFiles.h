#pragma once
// Writing and reading the workbenches' files. Each call either does all of
// its work or changes nothing on disk, and says what went wrong in words for
// the window.
#include "workbench/RunFileText.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace zephan {

// Fills every file first and commits them only when all went well; empty
// when written, else the reason.
QString writeFilesTogether(const std::vector<std::pair<QString, std::string>>& files);

// "base-run3.csv" for run 3 of "base.csv".
QString eachRunFileName(const QString& path, int number);

struct ReadFile {
    QByteArray bytes;
    QString error; // empty when read
};
// A whole file of a set of runs; a file far beyond eight large runs is refused.
ReadFile readRunsFileBytes(const QString& path);

// All runs in one file, as `format` writes them; empty when written, else the reason.
template <typename Record>
QString writeRunsFileAs(const QString& path, const std::vector<NumberedRunOf<Record>>& runs,
                        std::string (*format)(const std::vector<NumberedRunOf<Record>>&))
{
    if (runs.empty()) return "No runs to write";
    return writeFilesTogether({{path, format(runs)}});
}

template <typename Record>
struct OpenedRunsOf {
    std::vector<Record> runs; // each with its source: the file's name and its number there
    QString error;
};

// A file of runs as `parse` reads them; the reason when it cannot be read.
template <typename Record>
OpenedRunsOf<Record> readRunsFileAs(const QString& path, ParsedRunsOf<Record> (*parse)(std::string_view))
{
    const ReadFile file = readRunsFileBytes(path);
    if (!file.error.isEmpty()) return {{}, file.error};
    ParsedRunsOf<Record> parsed = parse(std::string_view(file.bytes.constData(), size_t(file.bytes.size())));
    if (!parsed.error.empty())
        return {{}, QString("Could not read %1: %2").arg(path, QString::fromStdString(parsed.error))};
    const std::string name = QFileInfo(path).fileName().toStdString();
    for (size_t k = 0; k < parsed.runs.size(); ++k)
        parsed.runs[k].source = name + " #" + std::to_string(parsed.numbers[k]);
    return {std::move(parsed.runs), {}};
}

} // namespace zephan
