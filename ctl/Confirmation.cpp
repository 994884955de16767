#include "Confirmation.h"

#include <cstdio>
#include <iostream>
#include <string>

#include <unistd.h>

namespace zephan::ctl {

bool askOnTerminal(const QString& question)
{
    if (!::isatty(STDIN_FILENO)) return false;
    std::fprintf(stderr, "%s? [y/N] ", question.toLocal8Bit().constData());
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    return answer == "y" || answer == "Y" || answer == "yes";
}

} // namespace zephan::ctl
