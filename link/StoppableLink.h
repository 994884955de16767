#pragma once
#include "link/SpiLink.h"

#include <atomic>

namespace zephan {

// A link seen through a running capture: it counts the reads that went to
// the wire (the window shows them as progress) and, once stop() was asked
// for, answers further reads with 0 without a transaction, so the capture
// loop runs out at once without its body knowing. Writes pass unchanged.
class StoppableLink final : public SpiLink {
public:
    explicit StoppableLink(SpiLink& link) : link_(link) {}

    void open() override { link_.open(); }
    void close() override { link_.close(); }
    int32_t read(int32_t axis, int32_t reg) override
    {
        if (stopped_.load(std::memory_order_relaxed)) return 0;
        const int32_t value = link_.read(axis, reg);
        reads_.fetch_add(1, std::memory_order_relaxed);
        return value;
    }
    void write(int32_t axis, int32_t reg, int32_t value) override { link_.write(axis, reg, value); }

    void stop() { stopped_.store(true, std::memory_order_relaxed); }
    int reads() const { return reads_.load(std::memory_order_relaxed); }

private:
    SpiLink& link_;
    std::atomic<bool> stopped_{false};
    std::atomic<int> reads_{0};
};

} // namespace zephan
