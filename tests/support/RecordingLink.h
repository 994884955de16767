#pragma once
// The link of the tests that run without a drive: reads answer from a
// register table per axis (0 where nothing was set), writes land in it, and
// every call is kept in order. Hooks run inside a read or a write, as the
// wire takes its time or a drive answers: onRead may change what the read
// answers. A run's worker may transact on it: while one does, look at the
// records through locked().
#include "link/SpiLink.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zephan::test {

struct LinkCall {
    char kind; // 'O' open, 'C' close, 'R' read, 'W' write
    int32_t axis = 0;
    int32_t reg = 0;
    int32_t value = 0; // what a read answered, what a write wrote
    bool operator==(const LinkCall&) const = default;
};

class RecordingLink : public SpiLink {
public:
    std::map<std::pair<int32_t, int32_t>, int32_t> registers; // (axis, reg) -> value
    std::vector<LinkCall> calls;
    std::function<void(LinkCall& read)> onRead;         // may set read.value, the answer
    std::function<void(const LinkCall& write)> onWrite; // after the value landed in the table
    mutable std::recursive_mutex mutex;

    template <typename F>
    auto locked(F&& f) const
    {
        const std::lock_guard lock(mutex);
        return f();
    }

    void set(int32_t axis, int32_t reg, int32_t value)
    {
        const std::lock_guard lock(mutex);
        registers[{axis, reg}] = value;
    }
    int32_t get(int32_t axis, int32_t reg) const
    {
        const std::lock_guard lock(mutex);
        const auto it = registers.find({axis, reg});
        return it == registers.end() ? 0 : it->second;
    }

    void open() override { note({'O'}); }
    void close() override { note({'C'}); }
    int32_t read(int32_t axis, int32_t reg) override
    {
        const std::lock_guard lock(mutex);
        LinkCall call{'R', axis, reg, get(axis, reg)};
        if (onRead) onRead(call);
        calls.push_back(call);
        return call.value;
    }
    void write(int32_t axis, int32_t reg, int32_t value) override
    {
        const std::lock_guard lock(mutex);
        const LinkCall call{'W', axis, reg, value};
        calls.push_back(call);
        registers[{axis, reg}] = value;
        if (onWrite) onWrite(call);
    }

    int count(char kind) const
    {
        const std::lock_guard lock(mutex);
        int n = 0;
        for (const LinkCall& c : calls) n += c.kind == kind;
        return n;
    }
    std::vector<LinkCall> only(char kind) const
    {
        const std::lock_guard lock(mutex);
        std::vector<LinkCall> kept;
        for (const LinkCall& c : calls)
            if (c.kind == kind) kept.push_back(c);
        return kept;
    }
    std::vector<LinkCall> writes() const { return only('W'); }
    std::vector<int32_t> readRegisters() const
    {
        std::vector<int32_t> regs;
        for (const LinkCall& c : only('R')) regs.push_back(c.reg);
        return regs;
    }
    // The calls as text: "open", "close", "R17", "W48=20".
    std::vector<std::string> log() const
    {
        const std::lock_guard lock(mutex);
        std::vector<std::string> lines;
        for (const LinkCall& c : calls) {
            if (c.kind == 'O' || c.kind == 'C')
                lines.push_back(c.kind == 'O' ? "open" : "close");
            else if (c.kind == 'R')
                lines.push_back("R" + std::to_string(c.reg));
            else
                lines.push_back("W" + std::to_string(c.reg) + "=" + std::to_string(c.value));
        }
        return lines;
    }
    void forget()
    {
        const std::lock_guard lock(mutex);
        calls.clear();
    }

private:
    void note(const LinkCall& call)
    {
        const std::lock_guard lock(mutex);
        calls.push_back(call);
    }
};

} // namespace zephan::test
