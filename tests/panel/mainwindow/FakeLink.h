#pragma once
// A link that answers reads from a register table per axis and records every
// call. Writes land in the table, as a drive's working registers would.
#include "link/SpiLink.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace zephan::test {

struct LinkCall {
    char kind; // 'O' open, 'C' close, 'R' read, 'W' write
    int32_t axis = 0;
    int32_t reg = 0;
    int32_t value = 0;
    bool operator==(const LinkCall&) const = default;
};

class FakeLink : public SpiLink {
public:
    std::map<std::pair<int32_t, int32_t>, int32_t> registers; // (axis, reg) -> value, default 0
    std::vector<LinkCall> calls;
    std::function<void(const LinkCall&)> onCall; // runs inside each read and write, as the wire takes its time

    void set(int32_t axis, int32_t reg, int32_t value) { registers[{axis, reg}] = value; }

    void open() override { calls.push_back({'O'}); }
    void close() override { calls.push_back({'C'}); }
    int32_t read(int32_t axis, int32_t reg) override
    {
        const auto it = registers.find({axis, reg});
        const int32_t value = it == registers.end() ? 0 : it->second;
        record({'R', axis, reg, value});
        return value;
    }
    void write(int32_t axis, int32_t reg, int32_t value) override
    {
        record({'W', axis, reg, value});
        registers[{axis, reg}] = value;
    }

    int count(char kind) const
    {
        int n = 0;
        for (const auto& c : calls) n += c.kind == kind;
        return n;
    }
    std::vector<int32_t> readRegisters() const
    {
        std::vector<int32_t> regs;
        for (const auto& c : calls)
            if (c.kind == 'R') regs.push_back(c.reg);
        return regs;
    }
    std::vector<LinkCall> writes() const
    {
        std::vector<LinkCall> w;
        for (const auto& c : calls)
            if (c.kind == 'W') w.push_back(c);
        return w;
    }

private:
    void record(const LinkCall& call)
    {
        calls.push_back(call);
        if (onCall) onCall(call);
    }
};

// A drive that answers on `axis` with the given model and revision; every
// other register reads 0 unless set.
inline void putDrive(FakeLink& link, int32_t axis, int32_t model, int32_t revision)
{
    link.set(axis, 56, model);
    link.set(axis, 18, revision);
    link.set(axis, 23, 31); // no fault condition
}

} // namespace zephan::test
