#pragma once
// What the profile benchmarks share: the real link library opened on the
// virtual bench with a trace, at a given servo loop and interpolation, and
// the move buffer's health the bench writes into the trace at close.
#include "link/KelvaSpiLibrary.h"

#include <QString>

#include <memory>
#include <string>

namespace zephan::bench {

inline constexpr int32_t Axis = 1;

double nowMs();

struct Health {
    long underruns = -1;
    long dropped = -1;
};

// The link to a bench drive on Axis set to the loop and interpolation codes,
// each port access taking `accessNs` (the bench's access=), tracing into a
// file in `dir`; close() writes the health line.
class StreamOnBench {
public:
    StreamOnBench(int loopCode, int interpolCode, int accessNs, const QString& dir, const char* label);
    KelvaSpiLibrary& link() { return *link_; }
    double effectiveLoopMs() const { return effectiveLoopMs_; }
    Health close();

private:
    std::string trace_;
    std::unique_ptr<KelvaSpiLibrary> link_;
    double effectiveLoopMs_ = 0;
};

} // namespace zephan::bench
