// A parallel port for tests, preloaded (LD_PRELOAD) into a program: open,
// ioctl and close on one device path of the test's choosing are served by
// the virtual drive bench, as the kernel's ppdev driver would serve a real
// port; every other file goes to the system untouched. So the real ppdev
// backend runs end to end without a port.
//
// Set by the environment, read at each open of the device:
//   PPDEV_SHIM_DEVICE       the device path to serve (unset: the shim passes everything on)
//   PPDEV_SHIM_BENCH        the bench's options, as after "sim:" (default bench when unset)
//   PPDEV_SHIM_LOG          a file the calls are appended to, a line each:
//                           open, claim, release, close, "registers N" for N register
//                           ioctls in a row, "open failed", "claim failed",
//                           "stray NAME" for a ppdev ioctl on no open port,
//                           "unclaimed NAME" for a register ioctl before the claim
//   PPDEV_SHIM_OPEN_ERRNO   open fails with this errno (a number)
//   PPDEV_SHIM_CLAIM_ERRNO  PPCLAIM fails with this errno (a number)
#include "drivesim/Bench.h"
#include "drivesim/Clock.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/ioctl.h>
#include <linux/ppdev.h>
#include <memory>
#include <mutex>
#include <string>

#define SHIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

template <typename F>
F next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using OpenFn = int (*)(const char*, int, ...);
using IoctlFn = int (*)(int, unsigned long, ...);
using CloseFn = int (*)(int);

int errnoFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : 0;
}

const char* ppdevName(unsigned long request)
{
    switch (request) {
    case PPCLAIM:
        return "PPCLAIM";
    case PPRELEASE:
        return "PPRELEASE";
    case PPRDATA:
        return "PPRDATA";
    case PPWDATA:
        return "PPWDATA";
    case PPRSTATUS:
        return "PPRSTATUS";
    case PPRCONTROL:
        return "PPRCONTROL";
    case PPWCONTROL:
        return "PPWCONTROL";
    default:
        return nullptr;
    }
}

// The one port the shim serves, with its bench and its log.
class ShimPort {
public:
    bool isDevice(const char* path) const
    {
        const char* device = std::getenv("PPDEV_SHIM_DEVICE");
        return path && device && std::strcmp(path, device) == 0;
    }
    bool isPort(int fd) const { return fd >= 0 && fd == fd_.load(); }

    int open()
    {
        std::lock_guard lock(mutex_);
        if (const int error = errnoFromEnvironment("PPDEV_SHIM_OPEN_ERRNO")) {
            log("open failed");
            errno = error;
            return -1;
        }
        const char* options = std::getenv("PPDEV_SHIM_BENCH");
        std::string why;
        bench_ = drivesim::Bench::create(options ? options : "", clock_, why);
        if (!bench_) {
            std::fprintf(stderr, "ppdev shim: %s\n", why.c_str());
            errno = EINVAL;
            return -1;
        }
        // A real descriptor, so its number is the port's alone until closed.
        const int fd = next<OpenFn>("open")("/dev/null", O_RDWR | O_CLOEXEC);
        claimed_ = false;
        fd_ = fd;
        log("open");
        return fd;
    }

    int ioctl(unsigned long request, void* argument)
    {
        std::lock_guard lock(mutex_);
        auto* byte = static_cast<unsigned char*>(argument);
        if (!ppdevName(request)) {
            log("unknown ioctl");
            errno = ENOTTY;
            return -1;
        }
        switch (request) {
        case PPCLAIM:
            if (const int error = errnoFromEnvironment("PPDEV_SHIM_CLAIM_ERRNO")) {
                log("claim failed");
                errno = error;
                return -1;
            }
            claimed_ = true;
            log("claim");
            return 0;
        case PPRELEASE:
            claimed_ = false;
            log("release");
            return 0;
        default:
            break;
        }
        if (!claimed_) {
            log((std::string("unclaimed ") + ppdevName(request)).c_str());
            errno = EINVAL;
            return -1;
        }
        ++registerCalls_;
        switch (request) {
        case PPRDATA:
            *byte = bench_->readData();
            break;
        case PPRSTATUS:
            *byte = bench_->readStatus();
            break;
        case PPRCONTROL:
            *byte = bench_->readControl();
            break;
        case PPWDATA:
            bench_->writeData(*byte);
            break;
        case PPWCONTROL:
            bench_->writeControl(*byte);
            break;
        default:
            break;
        }
        return 0;
    }

    int close()
    {
        std::lock_guard lock(mutex_);
        const int fd = fd_.exchange(-1);
        bench_.reset(); // writes the health lines to the bench's trace
        log("close");
        return next<CloseFn>("close")(fd);
    }

    void stray(unsigned long request)
    {
        std::lock_guard lock(mutex_);
        log((std::string("stray ") + ppdevName(request)).c_str());
    }

private:
    void log(const char* line)
    {
        const char* path = std::getenv("PPDEV_SHIM_LOG");
        if (!path) return;
        FILE* file = std::fopen(path, "a");
        if (!file) return;
        if (registerCalls_ > 0) std::fprintf(file, "registers %lld\n", registerCalls_);
        registerCalls_ = 0;
        std::fprintf(file, "%s\n", line);
        std::fclose(file);
    }

    std::mutex mutex_;
    std::atomic<int> fd_{-1};
    bool claimed_ = false;
    long long registerCalls_ = 0;
    drivesim::MonotonicClock clock_; // declared before the bench, which reads it until its end
    std::unique_ptr<drivesim::Bench> bench_;
};

ShimPort& port()
{
    static ShimPort* instance = new ShimPort; // never destroyed: calls may come until the very end
    return *instance;
}

} // namespace

SHIM_EXPORT int open(const char* path, int flags, ...)
{
    if (port().isDevice(path)) return port().open();
    va_list args;
    va_start(args, flags);
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(args, mode_t) : 0;
    va_end(args);
    return next<OpenFn>("open")(path, flags, mode);
}

// The same call under its large-file name.
SHIM_EXPORT int open64(const char* path, int flags, ...) __attribute__((alias("open")));

SHIM_EXPORT int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    if (port().isPort(fd)) return port().ioctl(request, argument);
    if (ppdevName(request)) {
        port().stray(request);
        errno = EBADF;
        return -1;
    }
    return next<IoctlFn>("ioctl")(fd, request, argument);
}

SHIM_EXPORT int close(int fd)
{
    if (port().isPort(fd)) return port().close();
    return next<CloseFn>("close")(fd);
}
