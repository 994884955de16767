/*
 * Maps port register accesses to ppdev ioctls on one file descriptor. An object exists only after
 * both the open and the claim succeeded, so its destructor can release and close unconditionally.
 */
#include "port/PpdevBackend.h"

#include "port/PortOpenFailure.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kelvaport {

namespace {

// The fix names the program that opened the port, whichever it is.
std::string failure(std::string_view action, const std::string& device, int error)
{
    return portOpenFailureText(action, device, error, program_invocation_short_name);
}

} // namespace

std::unique_ptr<PpdevBackend> PpdevBackend::open(const std::string& device, std::string& error)
{
    const int fd = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        error = failure("open", device, errno);
        return nullptr;
    }
    if (::ioctl(fd, PPCLAIM) != 0) {
        // The message is built before the descriptor is closed, as closing could change `errno`.
        error = failure("claim", device, errno);
        ::close(fd);
        return nullptr;
    }
    // The constructor is private, which rules out `std::make_unique`.
    return std::unique_ptr<PpdevBackend>(new PpdevBackend(fd));
}

PpdevBackend::~PpdevBackend()
{
    ::ioctl(fd_, PPRELEASE);
    ::close(fd_);
}

int32_t PpdevBackend::read(int32_t address)
{
    unsigned char value = 0xFF;
    // Any address other than status or control reads the data register; callers filter the range
    // beforehand.
    const unsigned long request = address == StatusPort ? PPRSTATUS : address == ControlPort ? PPRCONTROL : PPRDATA;
    // A failed read looks like a released port, 0xFF.
    if (::ioctl(fd_, request, &value) != 0) return 0xFF;
    return value;
}

void PpdevBackend::write(int32_t address, int32_t value)
{
    unsigned char byte = static_cast<unsigned char>(value);
    if (address == PortBase)
        ::ioctl(fd_, PPWDATA, &byte);
    else if (address == ControlPort)
        ::ioctl(fd_, PPWCONTROL, &byte);
    // The status register is read-only.
}

} // namespace kelvaport
