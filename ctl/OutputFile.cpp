#include "ctl/OutputFile.h"

#include "ctl/CommandError.h"
#include "ctl/Interruption.h"
#include "ctl/Report.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephan::ctl {

namespace {

// Why a file of this kind is not written; empty when it may be.
QString refusal(mode_t mode)
{
    if (S_ISDIR(mode)) return QStringLiteral("it is a folder");
    if (S_ISBLK(mode)) return QStringLiteral("it is a block device (a disk), which zephanctl never writes");
    if (S_ISSOCK(mode)) return QStringLiteral("it is a socket");
    return {};
}

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The program's own stdout or stderr that `file` is (/dev/stdout,
// /proc/self/fd/1): -1 when it is neither.
int ownStream(const struct stat& file)
{
    for (int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat stream {};
        if (::fstat(fd, &stream) == 0 && stream.st_dev == file.st_dev && stream.st_ino == file.st_ino) return fd;
    }
    return -1;
}

} // namespace

OutputFile::OutputFile(const QString& path) : path_(path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    bool exists = true;
    if (::lstat(name.constData(), &entry) != 0) {
        if (errno != ENOENT) fail(systemReason(errno));
        exists = false;
    }
    if (exists && S_ISLNK(entry.st_mode)) {
        struct stat target {};
        const bool dangling = ::stat(name.constData(), &target) != 0;
        if (dangling && errno != ENOENT) fail(systemReason(errno));
        // Our own stream goes on where it stands, the report after the file.
        if (const int stream = dangling ? -1 : ownStream(target); stream >= 0) {
            fd_ = ::fcntl(stream, F_DUPFD_CLOEXEC, 0);
            if (fd_ < 0) fail(systemReason(errno));
            return;
        }
        // The link names a new file, or the file to judge.
        exists = !dangling;
        entry = target;
    }
    if (!exists || S_ISREG(entry.st_mode)) {
        // QSaveFile follows a link: the target is replaced, the link stays.
        replacement_ = std::make_unique<QSaveFile>(path);
        if (!replacement_->open(QIODevice::WriteOnly)) fail(replacement_->errorString());
        return;
    }
    if (!refusal(entry.st_mode).isEmpty()) fail(refusal(entry.st_mode));
    openDirectly();
}

OutputFile::~OutputFile()
{
    if (fd_ >= 0) ::close(fd_);
}

void OutputFile::fail(const QString& why) const
{
    throw CommandError(ExitFailure, QStringLiteral("could not write %1: %2").arg(path_, why).toStdString());
}

// Without blocking: a FIFO with no reader yet is tried again until one comes
// or a signal ends the wait.
void OutputFile::openDirectly()
{
    const QByteArray name = QFile::encodeName(path_);
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
    while ((fd_ = ::open(name.constData(), flags, 0666)) < 0) {
        if (errno != ENXIO && errno != EINTR) fail(systemReason(errno));
        if (interrupted()) fail(QStringLiteral("stopped by a signal while waiting for a reader"));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

void OutputFile::keep(std::string text, const QString& label, const QString& row)
{
    text_ = std::move(text);
    label_ = label;
    row_ = row;
}

void OutputFile::commit(Report& report)
{
    if (!text_) return;
    if (replacement_) {
        const bool written = replacement_->write(text_->data(), qint64(text_->size())) == qint64(text_->size()) &&
                             replacement_->commit();
        if (!written) fail(replacement_->errorString());
    } else {
        writeDirectly(*text_);
    }
    report.row(label_, row_.isEmpty() ? path_ : row_);
    if (row_.isEmpty()) report.json.insert(label_, path_);
}

void OutputFile::writeDirectly(const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        if (n >= 0) {
            done += size_t(n);
            continue;
        }
        // A reader that reads nothing holds the write up: a signal ends it.
        if (errno != EINTR) fail(systemReason(errno));
        if (interrupted()) fail(QStringLiteral("stopped by a signal while writing"));
    }
    if (::close(std::exchange(fd_, -1)) != 0) fail(systemReason(errno));
}

} // namespace zephan::ctl

namespace zephan::ctl {

OutputFile& OutputFiles::open(const QString& path) { return files_.emplace_back(path); }

void OutputFiles::commit(Report& report)
{
    for (OutputFile& file : files_) file.commit(report);
}

} // namespace zephan::ctl
