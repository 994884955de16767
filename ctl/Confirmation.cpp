#include "ctl/Confirmation.h"

#include "ctl/Interruption.h"

#include <cstdio>
#include <iostream>
#include <string>

#include <poll.h>
#include <unistd.h>

namespace zephan::ctl {

bool askOnTerminal(const QString& question)
{
    if (!::isatty(STDIN_FILENO)) return false;
    std::fprintf(stderr, "%s? [y/N] ", question.toLocal8Bit().constData());
    // Waits in short steps, so a Ctrl+C that comes just before the read is
    // not lost in a read that would then never return.
    for (;;) {
        if (interrupted()) return false;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, 1, 100) > 0) break;
    }
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    return answer == "y" || answer == "Y" || answer == "yes";
}

} // namespace zephan::ctl
