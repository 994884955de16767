#include "OutputFile.h"

#include "CommandError.h"

#include <QSaveFile>

namespace zephan::ctl {

void writeOutputFile(const QString& path, const std::string& text)
{
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(text.data(), qint64(text.size())) == qint64(text.size()) &&
                         file.commit();
    if (!written)
        throw CommandError(ExitFailure, QStringLiteral("could not write %1: %2").arg(path, file.errorString()).toStdString());
}

} // namespace zephan::ctl
