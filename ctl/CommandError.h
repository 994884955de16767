#pragma once
#include <stdexcept>
#include <string>

namespace zephan::ctl {

// Exit statuses of zephanctl.
inline constexpr int ExitDone = 0;
inline constexpr int ExitFailure = 1; // no drive, comms error, the port or the link failed
inline constexpr int ExitUsage = 2;

// Ends a command with `status` and a one-line message for the user.
struct CommandError : std::runtime_error {
    CommandError(int status, const std::string& message) : std::runtime_error(message), status(status) {}
    int status;
};

} // namespace zephan::ctl
