#pragma once
// A fake for the step response window: a link that records every call,
// with the state of the session's poll at the time, and answers register 40
// from a script and the other registers as a sound drive at rest does. The
// reads of register 40 that follow a move back to back (the capture's) take
// the script; the others (the looks before the move) the error it stood with.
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
        if (reg != RegFollowingError) capturing = false;
        const int32_t value = reg != RegFollowingError ? registers[reg]
                              : capturing              ? next(script, reads)
                                                       : next(still, stillReads);
        calls.push_back({'R', axis, reg, value, pollRunning()});
        return value;
    }
    void write(int32_t axis, int32_t reg, int32_t value) override
    {
        calls.push_back({'W', axis, reg, value, pollRunning()});
        capturing = reg == RegMove;
        if (onWrite) onWrite();
    }

    std::vector<int32_t> script; // answers to the capture's reads of the following error, repeated
    std::vector<int32_t> still;  // answers to the other reads of it, repeated; none: 0
    std::map<int32_t, int32_t> registers{
        {RegModel, 6301}, {RegStatus, MoveRoomBit | StatusEngagedBit}, {RegFaults, FaultFlagsMask}, {RegILim, 5}};
    std::vector<LinkCall> calls;
    std::function<void()> onWrite;
    // What the poll's state is read from; set once the session exists. The
    // timer's state is written before a run starts and after it ends.
    std::function<bool()> pollRunning = [] { return false; };

private:
    static int32_t next(const std::vector<int32_t>& answers, size_t& taken)
    {
        return answers.empty() ? 0 : answers[taken++ % answers.size()];
    }
    size_t reads = 0, stillReads = 0;
    bool capturing = false;
};

} // namespace zephan::testing
