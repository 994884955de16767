#pragma once
// The virtual bench's trace file read back.
#include <cstdint>
#include <string>
#include <vector>

namespace zephan::test {

// One line of the bench's trace: a frame (R read, W write, S status frame,
// X cut short), an injected fault (F) or an axis's health at close (H).
struct TraceEntry {
    int64_t us = 0; // since the bench opened
    int axis = 0;
    char kind = '?';
    int32_t reg = 0;   // R, W, S
    int64_t value = 0; // R, W, S
    std::string what;  // F: the fault ("unplugged"); H: the counters ("underruns=0 dropped=0 ...")
};

// The lines of the trace at `path`; none when it cannot be read (yet).
std::vector<TraceEntry> readBenchTrace(const std::string& path);

// The counter `name` ("underruns", "dropped", "short-half-periods") of a
// health line; -1 when it has none.
int64_t healthCounter(const TraceEntry& health, const std::string& name);

// Index of the first line matching `pred` at or after `from`; the size when none.
template <typename Pred>
size_t findInTrace(const std::vector<TraceEntry>& trace, Pred pred, size_t from = 0)
{
    for (size_t i = from; i < trace.size(); ++i)
        if (pred(trace[i])) return i;
    return trace.size();
}

} // namespace zephan::test
