/*
 * Moves the bytes of run files to and from disk and words the failures. Writing goes through
 * QSaveFile, so the targets stay untouched until the commits; reading takes a whole file at once,
 * within a size limit.
 */
#include "workbench/RunFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

namespace zephan {

namespace {

// Eight runs of the largest size take a few MB; anything far beyond is not ours.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

QString reason(const QString& path, const QString& what) { return QString("Could not %1 %2").arg(what, path); }

} // namespace

QString writeFilesTogether(const std::vector<std::pair<QString, std::string>>& files)
{
    std::vector<std::unique_ptr<QSaveFile>> pending;
    for (const auto& [path, text] : files) {
        auto file = std::make_unique<QSaveFile>(path);
        // Returning here destroys the files already filled without a commit, which discards what
        // was written to them.
        if (!file->open(QIODevice::WriteOnly) || file->write(text.data(), qint64(text.size())) != qint64(text.size()))
            return reason(path, "write") + ": " + file->errorString();
        pending.push_back(std::move(file));
    }
    for (auto& file : pending)
        if (!file->commit()) return reason(file->fileName(), "write") + ": " + file->errorString();
    return {};
}

QString eachRunFileName(const QString& path, int number)
{
    const QFileInfo info(path);
    // Only the last suffix is split off: run 3 of "a.b.csv" becomes "a.b-run3.csv", and "base"
    // becomes "base-run3.csv".
    const QString suffix = info.suffix().isEmpty() ? QString("csv") : info.suffix();
    return info.dir().filePath(QString("%1-run%2.%3").arg(info.completeBaseName()).arg(number).arg(suffix));
}

ReadFile readRunsFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {{}, reason(path, "open") + ": " + file.errorString()};
    // Asked before reading, so an oversized file is not loaded into memory.
    if (file.size() > MaxFileBytes) return {{}, reason(path, "open") + ": the file is too large for a set of runs"};
    return {file.readAll(), {}};
}

} // namespace zephan
