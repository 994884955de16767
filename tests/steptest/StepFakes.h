#pragma once
// A fake for the step response window: a link that records every call,
// with the state of the session's poll at the time, and answers register 40
// from a script and the other registers as a sound drive at rest does.
#include "drive/DriveRegisterMap.h"
#include "link/SpiLink.h"
#include "session/Session.h"

#include <functional>
#include <map>
#include <vector>

namespace zephan::testing {

struct LinkCall {
    char kind; // 'R' or 'W'
    int32_t axis;
    int32_t reg;
    int32_t value;
    bool pollRunning; // the session's poll at the time of the call

    bool operator==(const LinkCall&) const = default;
};

class FakeLink : public SpiLink {
public:
    void open() override {}
    void close() override {}
    int32_t read(int32_t axis, int32_t reg) override
    {
        const int32_t value = reg != RegFollowingError ? registers[reg]
                              : script.empty()         ? 0
                                                       : script[reads++ % script.size()];
        calls.push_back({'R', axis, reg, value, pollRunning()});
        return value;
    }
    void write(int32_t axis, int32_t reg, int32_t value) override
    {
        calls.push_back({'W', axis, reg, value, pollRunning()});
        if (onWrite) onWrite();
    }

    std::vector<int32_t> script; // answers to reads of the following error, repeated
    std::map<int32_t, int32_t> registers{
        {RegModel, 6301}, {RegStatus, MoveRoomBit | StatusEngagedBit}, {RegFaults, FaultFlagsMask}, {RegILim, 5}};
    std::vector<LinkCall> calls;
    std::function<void()> onWrite;
    // What the poll's state is read from; set once the session exists. The
    // timer's state is written before a run starts and after it ends.
    std::function<bool()> pollRunning = [] { return false; };

private:
    size_t reads = 0;
};

} // namespace zephan::testing
