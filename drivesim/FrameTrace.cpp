/*
 * Formats finished frames, injected faults and health counters as text lines and appends them to a
 * trace file. Each formatter prints into a stack buffer and passes the text and its length to
 * line(), which does the writing. The first failed write is reported on stderr and sets failed_,
 * after which later lines are dropped without touching the file.
 */
#include "drivesim/FrameTrace.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace drivesim {

std::unique_ptr<FrameTrace> FrameTrace::open(const std::string& path, std::string& error)
{
    // O_CLOEXEC keeps the descriptor out of programs this process executes, and O_NOCTTY keeps a
    // path that names a terminal from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        error = "virtual drive bench: cannot open trace file '" + path + "' for appending: " + std::strerror(errno);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<FrameTrace>(new FrameTrace(fd, path));
}

FrameTrace::~FrameTrace() { ::close(fd_); }

void FrameTrace::frame(int64_t microseconds, const SpiFrame& f)
{
    char text[96];
    int n;
    // The other kinds print their enumerator value as the letter, so those values are part of the
    // file format.
    if (f.kind == SpiFrame::Kind::CutShort)
        n = std::snprintf(text, sizeof text, "%" PRId64 " %d X %d\n", microseconds, f.axis, f.bits);
    else
        n = std::snprintf(text, sizeof text, "%" PRId64 " %d %c %d %d %d\n", microseconds, f.axis, char(f.kind),
                          int(f.reg), int(f.value), int(f.status));
    line(text, n);
}

void FrameTrace::fault(int64_t microseconds, int axis, const char* what)
{
    char text[96];
    const int n = std::snprintf(text, sizeof text, "%" PRId64 " %d F %s\n", microseconds, axis, what);
    line(text, n);
}

void FrameTrace::health(int64_t microseconds, int axis, const AxisHealth& h)
{
    char text[128];
    const int n =
        std::snprintf(text, sizeof text,
                      "%" PRId64 " %d H underruns=%" PRId64 " dropped=%" PRId64 " short-half-periods=%" PRId64 "\n",
                      microseconds, axis, h.underruns, h.droppedMoves, h.shortHalfPeriods);
    line(text, n);
}

// One write per line: with O_APPEND the line lands whole at the end.
void FrameTrace::line(const char* text, int length)
{
    if (failed_) return;
    ssize_t written;
    // EINTR means the signal came before any byte was written, so repeating cannot duplicate text.
    do written = ::write(fd_, text, size_t(length));
    while (written < 0 && errno == EINTR);
    // A partial write also ends tracing; errno says nothing about it, hence the fixed text below.
    if (written == length) return;
    std::fprintf(stderr, "virtual drive bench: writing trace file '%s' failed: %s; tracing stops\n", path_.c_str(),
                 written < 0 ? std::strerror(errno) : "short write");
    failed_ = true;
}

} // namespace drivesim
