#pragma once
// The bench's trace file: one line per finished frame, appended and written
// out at once, and the health counters at close.
#include <cstdint>
#include <memory>
#include <string>

#include "drivesim/SpiFrame.h"

namespace drivesim {

struct AxisHealth {
    int64_t underruns = 0;        // move buffer ran dry under a stream of moves
    int64_t droppedMoves = 0;     // moves written to a full buffer
    int64_t shortHalfPeriods = 0; // clock half periods below the drive's minimum
};

class FrameTrace {
public:
    // Opens `path` for appending (created when missing, never truncated).
    // Returns nullptr and a one-line `error` when it cannot.
    static std::unique_ptr<FrameTrace> open(const std::string& path, std::string& error);
    ~FrameTrace();
    FrameTrace(const FrameTrace&) = delete;
    FrameTrace& operator=(const FrameTrace&) = delete;

    // <us> <axis> <R|W|S> <register> <value> <status>, or <us> <axis> X <bits>
    void frame(int64_t microseconds, const SpiFrame& f);
    // <us> <axis> F <what>: a fault the bench injected began or ended
    void fault(int64_t microseconds, int axis, const char* what);
    // <us> <axis> H underruns=<n> dropped=<n> short-half-periods=<n>
    void health(int64_t microseconds, int axis, const AxisHealth& h);

private:
    FrameTrace(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    void line(const char* text, int length);

    int fd_;
    std::string path_;
    bool failed_ = false;
};

} // namespace drivesim
