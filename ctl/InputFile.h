#pragma once
// A file a command reads (a parameter set), read before the port opens and
// so that a signal ends any wait for it: a FIFO that no one writes yet, a
// terminal that gives nothing.
#include <QByteArray>
#include <QString>

namespace zephan::ctl {

struct InputBytes {
    QByteArray bytes;         // at most limit + 1 bytes, so an over-long file shows
    int error = 0;            // errno when the file cannot be read
    bool interrupted = false; // a signal ended the wait
};

InputBytes readInputFile(const QString& path, qint64 limit);

} // namespace zephan::ctl
