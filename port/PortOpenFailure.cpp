/*
 * Builds the message for a port that cannot be used: the failed action, the system's reason,
 * advice chosen by errno, and the simulation option. For example, "open" with EACCES gives the
 * system's text for that error followed by the advice to join the group lp.
 */
#include "port/PortOpenFailure.h"

#include <cerrno>
#include <cstring>

namespace kelvaport {

namespace {

std::string fixFor(int error, const std::string& program)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return "Fix: load the parallel port driver (sudo modprobe ppdev) or name another port with " + program +
               " --port DEVICE.";
    case EACCES:
    case EPERM:
        return "Fix: join the group lp (sudo usermod -aG lp $USER, then log in again).";
    case EBUSY:
        return "Another program holds the port: close it, or name another port with " + program + " --port DEVICE.";
    default:
        return "Fix: name the parallel port device with " + program + " --port DEVICE.";
    }
}

} // namespace

std::string portOpenFailureText(std::string_view action, std::string_view device, int error, std::string_view program)
{
    // A `std::string` copy, because the concatenations here and in `fixFor` need one rather than a
    // view.
    const std::string name(program);
    std::string text = "kelvaport: cannot ";
    text.append(action).append(" the parallel port ").append(device).append(": ");
    text.append(std::strerror(error)).append(". ").append(fixFor(error, name));
    return text + " To try without hardware: " + name + " --simulate";
}

} // namespace kelvaport
