#pragma once
// Writing and reading the workbenches' files. Each call either does all of
// its work or changes nothing on disk, and says what went wrong in words for
// the window.
#include <QByteArray>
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

} // namespace zephan
