#pragma once
// The model register read now and then while a run streams (a profile once
// per feed). A link that garbles its bits for a while makes every frame of
// that while wrong, the status bytes and the error reads too, yet they may
// still look like values a drive reports; the model register is known, so a
// read of it that names no model, or another one, proves the garble. Reads of
// the idle line (0 or -1) say the drive is gone or restarting: the status
// bytes and the error reads tell those apart, so they are left to them here.
#include "warnings/RunWarnings.h"

#include <cstdint>
#include <optional>

namespace zephan {

class ModelWatch {
public:
    // `expected`: the model found before the run; 0 when nobody looked (the
    // first known model read is taken for it).
    ModelWatch() = default;
    explicit ModelWatch(int32_t expected);

    void see(double ms, int32_t model);
    // One garbled warning per stretch of wrong reads: from the last true read
    // before it (the garble may have begun right after it) to the first true
    // read after it, or `endMs` where none came.
    RunWarnings warnings(double endMs) const;

private:
    struct Stretch {
        double fromMs = 0;  // the last true read before, or the first wrong one
        double firstMs = 0; // the first wrong read
        int32_t value = 0;  // what that read
        int reads = 0;
    };
    void close(const Stretch& stretch, RunWarnings& into, std::optional<double> answeredAtMs, double endMs) const;

    int32_t expected_ = 0;
    std::optional<double> lastTrueMs_;
    std::optional<Stretch> open_;
    RunWarnings closed_;
};

} // namespace zephan
