#pragma once
// Fakes for the step response window: a link that records every call and
// answers register 40 from a script, and a host whose poll can be watched.
#include "SpiLink.h"
#include "ToolWindowHost.h"

#include <functional>
#include <vector>

namespace zephan::testing {

class FakeHost : public ToolWindowHost {
public:
    void stopPoll() override { ++stops; polling = false; }
    void startPoll() override { ++starts; polling = true; }
    void RSTcnt16() override {}
    void RefreshOnRun() override {}

    bool polling = true;
    int stops = 0;
    int starts = 0;
};

struct LinkCall {
    char kind; // 'R' or 'W'
    int32_t axis;
    int32_t reg;
    int32_t value;
    bool pollRunning; // the host's poll at the time of the call

    bool operator==(const LinkCall&) const = default;
};

class FakeLink : public SpiLink {
public:
    explicit FakeLink(const FakeHost& host) : host_(host) {}

    void open() override {}
    void close() override {}
    int32_t read(int32_t axis, int32_t reg) override
    {
        const int32_t value = script.empty() ? 0 : script[reads++ % script.size()];
        calls.push_back({'R', axis, reg, value, host_.polling});
        return value;
    }
    void write(int32_t axis, int32_t reg, int32_t value) override
    {
        calls.push_back({'W', axis, reg, value, host_.polling});
        if (onWrite)
            onWrite();
    }

    std::vector<int32_t> script; // answers to reads, repeated
    std::vector<LinkCall> calls;
    std::function<void()> onWrite;

private:
    const FakeHost& host_;
    size_t reads = 0;
};

} // namespace zephan::testing
