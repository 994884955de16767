#pragma once
// The virtual bench's trace file read back.
#include <QFile>
#include <QString>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace zephan::test {

// One line of the bench's trace: a frame (R, W, S, X), an injected fault (F,
// `what` says which) or the health at close (H).
struct TraceEntry {
    int axis = 0;
    char kind = '?';
    int32_t reg = 0;
    int64_t value = 0;
    std::string what;
};

inline std::vector<TraceEntry> readBenchTrace(const QString& path)
{
    QFile file(path);
    std::vector<TraceEntry> lines;
    if (!file.open(QIODevice::ReadOnly)) return lines;
    std::istringstream in(file.readAll().toStdString());
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        int64_t microseconds = 0;
        TraceEntry t;
        fields >> microseconds >> t.axis >> t.kind;
        if (t.kind == 'R' || t.kind == 'W' || t.kind == 'S') fields >> t.reg >> t.value;
        if (t.kind == 'F') fields >> t.what;
        lines.push_back(t);
    }
    return lines;
}

// Index of the first line matching `pred` at or after `from`; the size when none.
template <typename Pred>
size_t findInTrace(const std::vector<TraceEntry>& trace, Pred pred, size_t from = 0)
{
    for (size_t i = from; i < trace.size(); ++i)
        if (pred(trace[i])) return i;
    return trace.size();
}

} // namespace zephan::test
