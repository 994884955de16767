#pragma once
// Fakes for the profile tests: a link with a drive's move buffer behind it,
// and a record of what the profile window asks of the session.
#include "DriveRegisterMap.h"
#include "SpiLink.h"
#include "Session.h"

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

// What the profile window asks of the session, in order: "lease" when it
// takes the link, "peaks cleared", "release" when it gives the link back
// (with the reload state at that moment).
class SessionEvents final {
public:
    explicit SessionEvents(Session& session) : session(session)
    {
        QObject::connect(&session, &Session::leaseTaken, [this] { calls.push_back("lease"); });
        QObject::connect(&session, &Session::peakErrorsCleared, [this] { calls.push_back("peaks cleared"); });
        QObject::connect(&session, &Session::leaseReleased, [this] {
            calls.push_back("release");
            reloadPendingAtRelease.push_back(this->session.reloadPending());
        });
    }

    Session& session;
    std::vector<std::string> calls;
    std::vector<bool> reloadPendingAtRelease;
};

} // namespace zephan::test
