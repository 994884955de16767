#pragma once
// A link for the frame's tests that answers from one register table for
// every axis and records every call in one log with what the widgets did in
// between (note()), which the shared RecordingLink does not keep; the
// frame's questions go to a prompt that answers from a script.
#include "link/SpiLink.h"
#include "support/ScriptedPrompt.h"

#include <map>
#include <string>
#include <vector>

namespace zephan::test {

class FrameLink final : public SpiLink {
public:
    std::map<int32_t, int32_t> registers; // what a read answers; writes land here
    std::vector<std::string> log;         // "R21", "W21=26", and notes

    void open() override { log.push_back("open"); }
    void close() override { log.push_back("close"); }
    int32_t read(int32_t axis, int32_t reg) override
    {
        axes.push_back(axis);
        log.push_back("R" + std::to_string(reg));
        const auto it = registers.find(reg);
        return it == registers.end() ? 0 : it->second;
    }
    void write(int32_t axis, int32_t reg, int32_t value) override
    {
        axes.push_back(axis);
        log.push_back("W" + std::to_string(reg) + "=" + std::to_string(value));
        writes.push_back({reg, value});
        registers[reg] = value;
    }
    void note(const std::string& what) { log.push_back(what); }
    void forget()
    {
        log.clear();
        writes.clear();
        axes.clear();
    }

    struct Write {
        int32_t reg;
        int32_t value;
        bool operator==(const Write&) const = default;
    };
    std::vector<Write> writes;
    std::vector<int32_t> axes; // the axis of every read and write
};

} // namespace zephan::test
