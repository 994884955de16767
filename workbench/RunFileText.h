#pragma once
// What the workbenches' file formats share: the runs handed to a format's
// writer, what its reader yields, and the text read line by line with each
// line's number for the error texts.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zephan {

template <typename Record>
struct NumberedRunOf {
    int number; // 1 or more, each once in a file
    const Record* record;
};

template <typename Record>
struct ParsedRunsOf {
    std::vector<Record> runs;
    std::string error;        // empty when the text was read; else what is wrong and on which line
    std::vector<int> numbers; // each run's number in the file

    static ParsedRunsOf failure(std::string error) { return {{}, std::move(error), {}}; }
};

// A file's text one line at a time, without line ends ("\n" or "\r\n").
class RunFileLines {
public:
    explicit RunFileLines(std::string_view text) : rest_(text) {}

    // The first line, which must be `firstLine`; an error text naming the
    // kind of file ("step response") when it is not, or the text is empty.
    std::string readFirstLine(std::string_view firstLine, std::string_view fileKind);
    // False after the last line.
    bool next(std::string_view& line);
    // The empty line after the text's last line end.
    bool isTrailingBlank(std::string_view line) const { return line.empty() && rest_.empty(); }
    // "line 12: what", for the line read last.
    std::string error(const std::string& what) const;

private:
    std::string_view rest_;
    int number_ = 0;
};

} // namespace zephan
