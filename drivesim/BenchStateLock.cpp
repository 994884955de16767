#include "drivesim/BenchStateLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace drivesim {

namespace {

// The holder's process id as it wrote it; empty while it has not yet.
std::string holderOf(int fd)
{
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    std::string pid(text, size_t(n > 0 ? n : 0));
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    return pid;
}

std::string inUse(int fd, const std::string& statePath)
{
    const std::string pid = holderOf(fd);
    return "the bench state is in use by " + (pid.empty() ? std::string("another process") : "process " + pid) +
           " (state file " + statePath + ")";
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::unique_ptr<BenchStateLock> BenchStateLock::take(const std::string& statePath, bool wait, std::string& error)
{
    const std::string lockPath = statePath + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = "cannot lock the state file " + statePath + ": " + lockPath + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const std::string busy = inUse(fd, statePath);
        // The program's signal handler makes a blocking lock return at a signal.
        if (!wait || ::flock(fd, LOCK_EX) != 0) {
            error = wait ? "stopped while waiting: " + busy : busy;
            ::close(fd);
            return nullptr;
        }
    }
    // The state is saved by a rename in its folder, at close: a folder that
    // takes no new file would lose it then.
    if (::access(folderOf(statePath).c_str(), W_OK | X_OK) != 0) {
        error = "cannot save the state file " + statePath + " in " + folderOf(statePath) + ": " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != ssize_t(pid.size())) {
        error = "cannot lock the state file " + statePath + ": " + lockPath + ": " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<BenchStateLock>(new BenchStateLock(fd));
}

BenchStateLock::~BenchStateLock()
{
    // Emptied first, so no later refusal names a process that has gone.
    [[maybe_unused]] const int emptied = ::ftruncate(fd_, 0);
    ::close(fd_);
}

} // namespace drivesim
