#pragma once
// The link as the commands see it: once a signal came, a write goes nowhere,
// whatever the command was doing (its opening reads, a capture on a worker,
// a write order half done), except one that puts back what a set of writes
// cut short had changed. A frame already on the wire still completes.
#include "ctl/Interruption.h"
#include "link/SpiLink.h"
#include "session/RestoringWrites.h"

namespace zephan::ctl {

class WritesUntilInterrupted final : public SpiLink {
public:
    explicit WritesUntilInterrupted(SpiLink& link) : link_(link) {}

    void open() override { link_.open(); }
    void close() override { link_.close(); }
    int32_t read(int32_t axis, int32_t reg) override { return link_.read(axis, reg); }
    void write(int32_t axis, int32_t reg, int32_t value) override
    {
        if (!interrupted() || RestoringWrites::active()) link_.write(axis, reg, value);
    }
    std::string portOpenError() const override { return link_.portOpenError(); }
    std::string portCloseError() const override { return link_.portCloseError(); }

private:
    SpiLink& link_;
};

} // namespace zephan::ctl
