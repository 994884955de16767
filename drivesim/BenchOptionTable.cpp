/*
 * Builds the help text in two passes over the option table: the first finds the longest syntax,
 * the second pads each one to that width plus two blanks.
 */
#include "drivesim/BenchOptionTable.h"

#include <algorithm>

namespace drivesim {

std::string benchOptionsHelp(int indent)
{
    size_t width = 0;
    for (const BenchOptionInfo& option : BenchOptionTable) width = std::max(width, option.syntax.size());
    std::string text;
    for (const BenchOptionInfo& option : BenchOptionTable) {
        text += std::string(size_t(indent), ' ') + std::string(option.syntax) +
                std::string(width + 2 - option.syntax.size(), ' ');
        text += std::string(option.description) + "\n";
    }
    return text;
}

} // namespace drivesim
