/*
 * Moves parameter sets between disk and memory and words the failures. Loading reads the bytes,
 * hands them to the JSON parser and puts the file's name in front of whatever the parser objects
 * to. Saving reports success only after the finished file has taken the place of the old one.
 */
#include "paramsets/ParameterSetFile.h"

#include "paramsets/ParameterSetFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zephan {

ParameterSetResult loadParameterFile(const QString& path)
{
    if (!QFileInfo::exists(path)) return {std::nullopt, missingFileMessage(path)};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {std::nullopt, unreadableFileMessage(path, file.errorString())};
    // One byte over the cap tells a huge file (or a device that never ends) apart.
    const QByteArray json = file.read(ParameterFileMaxBytes + 1);
    // A read that fails partway still returns bytes, so the error is checked before they are
    // parsed and blamed on the file's content.
    if (file.error() != QFileDevice::NoError) return {std::nullopt, unreadableFileMessage(path, file.errorString())};
    // The size itself is judged in parseParameterJson, where the one extra byte trips the limit.
    return parameterSetFromFile(path, json);
}

ParameterSetResult parameterSetFromFile(const QString& path, const QByteArray& json)
{
    ParameterSetResult result = parseParameterJson(json);
    // Both texts go in with one arg call, so a "%1" inside the file name is not taken for a
    // placeholder.
    if (!result.set) result.error = QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), result.error);
    return result;
}

QString missingFileMessage(const QString& path) { return QStringLiteral("The file %1 does not exist.").arg(path); }

QString unreadableFileMessage(const QString& path, const QString& reason)
{
    return QStringLiteral("The file %1 cannot be read: %2.").arg(path, reason);
}

std::optional<QString> saveParameterFile(const QString& path, const ParameterSet& set)
{
    QSaveFile file(path);
    // The steps run in this order and stop at the first failure; without a commit, QSaveFile
    // discards its temporary file and the old file stays.
    if (file.open(QIODevice::WriteOnly) && file.write(toParameterJson(set)) >= 0 && file.commit()) return std::nullopt;
    return QStringLiteral("The file %1 cannot be written: %2.").arg(path, file.errorString());
}

QString driveText(const ParameterSet& set)
{
    return QStringLiteral("axis %1, model %2 rev %3").arg(set.axis).arg(set.model).arg(set.revision);
}

QString fileSource(const QString& path, const ParameterSet& set)
{
    return QStringLiteral("the file %1 (%2, saved %3 by %4)")
        .arg(QFileInfo(path).fileName(), driveText(set), set.saved.toString(Qt::ISODate), set.program);
}

} // namespace zephan
