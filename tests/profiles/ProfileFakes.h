#pragma once
// Fakes for the profile tests: a link with a drive's move buffer behind it,
// and a main window that records what the profile window asks of it.
#include "DriveRegisterMap.h"
#include "SpiLink.h"
#include "ToolWindowHost.h"
#include "TuningContext.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace zephan::test {

// A drive whose move buffer holds `capacity` moves and reports room in bit 3
// of register 17; the test drains it between ticks as the servo loop would.
// Every access is logged ("R17", "W48:20") so the order of transactions can
// be checked.
class FakeBufferLink final : public SpiLink {
public:
    explicit FakeBufferLink(int capacity = INT_MAX) : capacity(capacity) {}

    int capacity;
    int occupancy = 0;
    int32_t otherStatusBits = 0x41; // kept in LastStatus along with the room bit
    bool overflowed = false;        // a move written while the buffer was full
    std::vector<int32_t> moves;
    std::vector<std::string> log;
    std::vector<int32_t> axes;      // axis of every access

    void drain(int n) { occupancy = std::max(0, occupancy - n); }
    void clearRecords()
    {
        moves.clear();
        log.clear();
        axes.clear();
    }

    void open() override {}
    void close() override {}
    int32_t read(int32_t axis, int32_t reg) override
    {
        axes.push_back(axis);
        log.push_back("R" + std::to_string(reg));
        if (reg == RegStatus)
            return otherStatusBits | (occupancy < capacity ? MoveRoomBit : 0);
        return 0;
    }
    void write(int32_t axis, int32_t reg, int32_t value) override
    {
        axes.push_back(axis);
        log.push_back("W" + std::to_string(reg) + ":" + std::to_string(value));
        if (reg != RegMove)
            return;
        if (occupancy >= capacity)
            overflowed = true;
        moves.push_back(value);
        ++occupancy;
    }
};

class FakeHost final : public ToolWindowHost {
public:
    explicit FakeHost(TuningContext& context) : context(context) {}

    TuningContext& context;
    std::vector<std::string> calls;
    std::vector<bool> reloadPendingAtStartPoll;
    int refreshOnRunCalls = 0;

    void stopPoll() override { calls.push_back("stopPoll"); }
    void startPoll() override
    {
        calls.push_back("startPoll");
        reloadPendingAtStartPoll.push_back(context.ReloadPending);
    }
    void RSTcnt16() override { calls.push_back("RSTcnt16"); }
    void RefreshOnRun() override
    {
        calls.push_back("RefreshOnRun");
        ++refreshOnRunCalls;
    }
};

} // namespace zephan::test
