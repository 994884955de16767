#include "ctl/InputFile.h"

#include "ctl/Interruption.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zephan::ctl {

namespace {

// Waits for something to read (or the writer's end), in short steps so a
// signal that comes between two of them still ends the wait.
bool waitForInput(int fd)
{
    for (;;) {
        if (interrupted()) return false;
        pollfd input{fd, POLLIN, 0};
        if (::poll(&input, 1, 100) > 0) return true;
    }
}

} // namespace

InputBytes readInputFile(const QString& path, qint64 limit)
{
    InputBytes result;
    // Without blocking: opening a FIFO would otherwise wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    struct stat file {};
    ::fstat(fd, &file);
    if (S_ISDIR(file.st_mode)) {
        ::close(fd);
        result.error = EISDIR;
        return result;
    }
    // A FIFO reads as ended until a writer has come: wait for one first.
    // (Its poll tells no end before a writer has opened it.)
    bool ready = !S_ISFIFO(file.st_mode) || waitForInput(fd);
    char buffer[4096];
    while (ready && result.bytes.size() <= limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            result.bytes.append(buffer, qsizetype(n));
        else if (n == 0)
            break;
        else if (errno == EAGAIN)
            ready = waitForInput(fd);
        else if (errno != EINTR) {
            result.error = errno;
            break;
        } else
            ready = !interrupted();
    }
    ::close(fd);
    result.interrupted = !ready;
    result.bytes.truncate(qsizetype(limit + 1));
    return result;
}

} // namespace zephan::ctl
