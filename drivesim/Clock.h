#pragma once
// Time source of the bench: the monotonic clock when the bench runs behind
// the port driver, a clock that tests move by hand otherwise.
#include <cstdint>
#include <ctime>

namespace drivesim {

class SimClock {
public:
    virtual ~SimClock() = default;
    virtual int64_t nowNs() = 0;
};

class MonotonicClock final : public SimClock {
public:
    int64_t nowNs() override
    {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
    }
};

// Bench time from a clock whose long gaps are cut short: a pause of the
// whole process longer than `maxGapNs` between two port accesses counts as
// `maxGapNs`, so the drive cannot run on unseen through a stall of the
// program that clocks it. 0 leaves the time as the clock gives it.
class GapCappedTime {
public:
    GapCappedTime(SimClock& clock, int64_t maxGapNs) : clock_(clock), maxGapNs_(maxGapNs), lastRaw_(clock.nowNs()) {}

    int64_t nowNs()
    {
        const int64_t raw = clock_.nowNs();
        if (maxGapNs_ > 0 && raw - lastRaw_ > maxGapNs_) skipped_ += raw - lastRaw_ - maxGapNs_;
        lastRaw_ = raw;
        return raw - skipped_;
    }

private:
    SimClock& clock_;
    int64_t maxGapNs_;
    int64_t lastRaw_;
    int64_t skipped_ = 0;
};

class VirtualClock final : public SimClock {
public:
    int64_t nowNs() override { return now_; }
    void advanceNs(int64_t ns) { now_ += ns; }
    void advanceUs(double us) { now_ += int64_t(us * 1000.0); }

private:
    int64_t now_ = 0;
};

} // namespace drivesim
