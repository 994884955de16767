/*
 * Reads a bench's trace back into entries, one per non-empty line, and picks single counters out
 * of the text a health entry carries.
 */
#include "support/BenchTrace.h"

#include <fstream>
#include <sstream>

namespace zephan::test {

std::vector<TraceEntry> readBenchTrace(const std::string& path)
{
    std::vector<TraceEntry> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        std::istringstream fields(line);
        TraceEntry t;
        fields >> t.us >> t.axis >> t.kind;
        if (t.kind == 'R' || t.kind == 'W' || t.kind == 'S') fields >> t.reg >> t.value;
        if (t.kind == 'F') fields >> t.what;
        if (t.kind == 'H') {
            // The counters contain spaces, so the rest of the line is taken whole, less the blank
            // before it.
            fields >> std::ws;
            std::getline(fields, t.what);
        }
        lines.push_back(t);
    }
    return lines;
}

int64_t healthCounter(const TraceEntry& health, const std::string& name)
{
    // For "dropped", "underruns=0 dropped=3" gives 3; the '=' check keeps a longer name with the
    // same start from matching.
    std::istringstream counters(health.what);
    for (std::string counter; counters >> counter;)
        if (counter.size() > name.size() && counter.compare(0, name.size(), name) == 0 && counter[name.size()] == '=')
            return std::stoll(counter.substr(name.size() + 1));
    return -1;
}

} // namespace zephan::test
