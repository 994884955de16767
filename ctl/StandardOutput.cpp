#include "ctl/StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zephan::ctl {

std::string printToStdout(const std::string& text)
{
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // A buffered write fails only at the flush.
    if (std::fflush(stdout) == 0 && written) return {};
    const int error = errno;
    std::clearerr(stdout);
    return error ? std::strerror(error) : "the write failed";
}

} // namespace zephan::ctl
