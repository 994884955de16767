#pragma once
// Parameter files on disk: read with a size cap, written whole or not at all.
#include "paramsets/ParameterSet.h"

#include <QString>

#include <optional>

namespace zephan {

// The set in the file at `path`, or a message that names the file and the fault.
ParameterSetResult loadParameterFile(const QString& path);
// The same for a reader of its own: the set in `json` as read from `path`, and
// the messages for a file that is missing or cannot be read.
ParameterSetResult parameterSetFromFile(const QString& path, const QByteArray& json);
QString missingFileMessage(const QString& path);
QString unreadableFileMessage(const QString& path, const QString& reason);
// Writes `set` to `path` through a temporary file, so that a failed save
// leaves an older file as it was. Returns the message of a failure.
std::optional<QString> saveParameterFile(const QString& path, const ParameterSet& set);

// Where a set came from, in the words the messages use:
// "axis 4, model 6301 rev 3" and "the file a.json (axis 4, ..., saved ... by ...)".
QString driveText(const ParameterSet& set);
QString fileSource(const QString& path, const ParameterSet& set);

} // namespace zephan
