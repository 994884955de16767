/*
 * Cuts a text into lines from the front of a view, counting them so that an error can name the
 * line read last.
 */
#include "workbench/RunFileText.h"

namespace zephan {

std::string RunFileLines::readFirstLine(std::string_view firstLine, std::string_view fileKind)
{
    std::string_view line;
    if (!next(line)) return "the file is empty";
    if (line != firstLine)
        return error("not a Zephan " + std::string(fileKind) + " file (its first line must be \"" +
                     std::string(firstLine) + "\")");
    return {};
}

bool RunFileLines::next(std::string_view& line)
{
    if (rest_.empty()) return false;
    ++number_;
    const size_t end = rest_.find('\n');
    line = rest_.substr(0, end);
    // A line end that closes the text starts no further line: "a\n" yields one line, "a\n\n"
    // yields "a" and an empty one.
    rest_ = end == std::string_view::npos ? std::string_view{} : rest_.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
}

std::string RunFileLines::error(const std::string& what) const
{
    return "line " + std::to_string(number_) + ": " + what;
}

} // namespace zephan
