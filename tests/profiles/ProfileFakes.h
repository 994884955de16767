#pragma once
// Fakes for the profile tests: a link with a drive's move buffer behind it,
// and a record of what the profile window asks of the session.
#include "drive/DriveRegisterMap.h"
#include "link/SpiLink.h"
#include "profiles/ProfileState.h"
#include "session/Session.h"

#include <algorithm>
#include <climits>
#include <mutex>
#include <numeric>
#include <string>
#include <vector>

namespace zephan::test {

// The profile settings a test varies; the rest as a new window has them.
inline ProfileState profileSettings(int32_t cycles, int32_t steps, double accel = 0.0)
{
    ProfileState s;
    s.ProfileCycles = cycles;
    s.StepsPerLoop = steps;
    s.AccelPerLoop = accel;
    return s;
}

// A drive whose move buffer holds `capacity` moves and reports room in bit 3
// of register 17; the test drains it as the servo loop would.
// Every access is logged ("R17", "W48:20") so the order of transactions can
// be checked. A run streams from its worker thread: while it does, the test
// holds `mutex` to look at the records or change the buffer.
class FakeBufferLink final : public SpiLink {
public:
    explicit FakeBufferLink(int capacity = INT_MAX) : capacity(capacity) {}

    int capacity;
    int occupancy = 0;
    int32_t otherStatusBits = 0x41; // kept in LastStatus along with the room bit
    bool overflowed = false;        // a move written while the buffer was full
    int32_t model = 6301;           // register 56: -1 for a drive gone by the end
    std::vector<int32_t> moves;
    std::vector<std::string> log;
    std::vector<int32_t> axes; // axis of every access
    int32_t startPosition = 0;
    mutable std::recursive_mutex mutex;

    template <typename F>
    auto locked(F&& f)
    {
        std::lock_guard lock(mutex);
        return f();
    }

    void drain(int n)
    {
        std::lock_guard lock(mutex);
        occupancy = std::max(0, occupancy - n);
    }
    void clearRecords()
    {
        std::lock_guard lock(mutex);
        moves.clear();
        log.clear();
        axes.clear();
    }

    void open() override {}
    void close() override {}
    int32_t read(int32_t axis, int32_t reg) override
    {
        std::lock_guard lock(mutex);
        axes.push_back(axis);
        log.push_back("R" + std::to_string(reg));
        if (reg == RegStatus) return otherStatusBits | (occupancy < capacity ? MoveRoomBit : 0);
        if (reg == RegPosition) // an axis that stands where it was sent at once
            return startPosition + std::accumulate(moves.begin(), moves.end(), 0);
        // A sound drive to the run's checks.
        if (reg == RegModel) return model;
        if (reg == RegFaults) return FaultFlagsMask;
        return 0;
    }
    void write(int32_t axis, int32_t reg, int32_t value) override
    {
        std::lock_guard lock(mutex);
        axes.push_back(axis);
        log.push_back("W" + std::to_string(reg) + ":" + std::to_string(value));
        if (reg != RegMove) return;
        if (occupancy >= capacity) overflowed = true;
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
