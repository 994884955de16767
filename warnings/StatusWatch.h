#pragma once
// The status bytes a run reads anyway (a profile before each move), watched
// as they come: a drive that is gone answers 255 (its data line idles high,
// and every status then shows room), a line stuck low answers 0; a status
// with the fault bit says when the drive tripped. A drive that answers again
// within a moment of going silent restarted.
#include "warnings/RunWarnings.h"

#include <cstdint>
#include <optional>

namespace zephan {

class StatusWatch {
public:
    void see(double ms, int32_t status);
    // The stretches seen so far, closed.
    RunWarnings warnings() const;
    std::optional<double> faultSeenAtMs() const { return faultAtMs_; }

private:
    struct Stretch {
        int32_t value = -1;
        double fromMs = 0, toMs = 0;
        int reads = 0;
    };
    // `answeredAtMs`: when the drive answered again, if it did.
    void close(const Stretch& stretch, RunWarnings& into, std::optional<double> answeredAtMs) const;

    Stretch open_;
    RunWarnings closed_;
    std::optional<double> faultAtMs_;
};

} // namespace zephan
