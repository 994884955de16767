#pragma once
// One process at a time on a bench state file, as a real port is claimed by
// one process at a time: a lock on PATH.lock (a file beside the state that is
// never replaced, so every process locks the same one), held while the port
// is open and until the state is saved. The holder writes its process id
// into it, for the message of the one that is refused.
#include <memory>
#include <string>

namespace drivesim {

class BenchStateLock {
public:
    // The lock on `statePath`'s state, taken at once, or once the process
    // holding it lets it go when `wait` is set (a signal ends that wait).
    // Also checks that the state can be saved beside it. nullptr and a
    // one-line `error` when it cannot be had:
    //   "the bench state is in use by process 1234 (state file /tmp/drives)"
    static std::unique_ptr<BenchStateLock> take(const std::string& statePath, bool wait, std::string& error);
    ~BenchStateLock();
    BenchStateLock(const BenchStateLock&) = delete;
    BenchStateLock& operator=(const BenchStateLock&) = delete;

private:
    explicit BenchStateLock(int fd) : fd_(fd) {}
    int fd_;
};

} // namespace drivesim
