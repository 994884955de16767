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

class VirtualClock final : public SimClock {
public:
    int64_t nowNs() override { return now_; }
    void advanceNs(int64_t ns) { now_ += ns; }
    void advanceUs(double us) { now_ += int64_t(us * 1000.0); }

private:
    int64_t now_ = 0;
};

} // namespace drivesim
