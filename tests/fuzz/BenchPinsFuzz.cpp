// Fuzz target: the virtual bench fed any sequence of port accesses on a
// virtual clock: reads and writes of the data, status and control registers
// in any order, pauses, and whole frames clocked as the link clocks them.
// Nothing crashes; the status register varies only in its data-in bit, which
// sits at the idle level unless a present drive is being clocked; data and
// control read back as written; every frame decodes within its register's
// width; and a frame clocked cleanly arrives as sent.
//
// Input: one byte choosing the bench set-up, then operations, each an
// opcode byte and its argument bytes.
#include "drive/BoardWiring.h"
#include "drive/DriveRegisterMap.h"
#include "drivesim/Bench.h"
#include "drivesim/Clock.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace drivesim;
using namespace zephan;

namespace {

// Set-ups the input picks from: idle levels, empty and garbled axes, and
// every kind of injected fault in both units.
const char* const SetUps[] = {
    "",
    "miso=low",
    "axis1=garbled,axis3=6304/9,minhalf=0",
    "unplug4=3f:5f,garble1=2f:4f,reset2=5f",
    "unplug1=1ms:2ms,garble4=0ms:3ms,reset4=4ms,miso=low",
    "axis1=none,axis2=none,axis4=6302,unplug4=0f",
};
constexpr int64_t MaxVirtualNs = 400'000'000; // keeps one input quick

[[noreturn]] void fail(const char* what, long a = 0, long b = 0)
{
    std::fprintf(stderr, "bench pins fuzz: %s (%ld, %ld)\n", what, a, b);
    std::abort();
}

void check(bool holds, const char* what, long a = 0, long b = 0)
{
    if (!holds) fail(what, a, b);
}

struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
};

void checkDecoded(const SpiFrame& f)
{
    check(f.axis >= 1 && f.axis <= AxisCount, "frame on no axis", f.axis);
    check(f.bits >= 1, "frame without bits", f.bits);
    if (f.kind == SpiFrame::Kind::CutShort) return;
    check(f.reg >= 0 && f.reg <= 127, "register out of range", f.reg);
    if (f.kind == SpiFrame::Kind::Status) {
        check(f.reg == zephan::RegStatus && f.bits == 8 && f.value == f.status, "status frame", f.reg, f.value);
        return;
    }
    // Registers 1..15 do not exist: their frames are the command byte alone.
    const int width = int(zephan::registerWidth(f.reg));
    check(f.bits == 8 + width, "frame length differs from its register's width", f.reg, f.bits);
    if (width == 0) check(f.value == 0, "a register without width carried a value", f.reg, f.value);
    if (width == 8) check(f.value >= 0 && f.value <= 255, "8-bit value out of range", f.reg, f.value);
    if (width == 16) check(f.value >= -32768 && f.value <= 32767, "16-bit value out of range", f.reg, f.value);
}

class Session {
public:
    Session(const char* setUp)
    {
        std::string error;
        const auto options = parseBenchOptions(setUp, error);
        if (!options) fail("a set-up was refused");
        idleHigh_ = options->idleHigh;
        for (int i = 0; i < AxisCount; ++i) present_[i] = options->axes[i].has_value();
        bench_ = std::make_unique<Bench>(*options, clock_);
        bench_->setFrameObserver([this](const SpiFrame& f) {
            checkDecoded(f);
            frames_.push_back(f);
        });
    }

    void run(Input& in)
    {
        while (in.more() && clock_.nowNs() < MaxVirtualNs) {
            const uint8_t op = in.byte();
            switch (op % 8) {
            case 0:
                check(bench_->readData() == data_, "data reads back otherwise", data_);
                break;
            case 1:
                readStatus();
                break;
            case 2:
                check(bench_->readControl() == control_, "control reads back otherwise", control_);
                break;
            case 3:
                writeData(in.byte());
                break;
            case 4:
                writeControl(in.byte());
                break;
            case 5:
                clock_.advanceNs(int64_t(in.byte()) * 100);
                break;
            case 6:
                clock_.advanceNs(int64_t(in.byte()) * 100'000);
                break;
            case 7:
                cleanFrame(in);
                break;
            }
        }
        bench_->close();
        for (int axis = 1; axis <= AxisCount; ++axis) {
            const AxisHealth h = bench_->health(axis);
            check(h.underruns >= 0 && h.droppedMoves >= 0 && h.shortHalfPeriods >= 0, "health below zero", axis);
        }
    }

private:
    bool selected() const { return control_ & ChipSelectBit; }

    uint8_t readStatus()
    {
        const uint8_t s = bench_->readStatus();
        check((s & ~DataInBit) == Bench::StatusOtherBits, "status bits other than data-in moved", s);
        const bool quiet = !selected() || talker_ < 0 || !present_[talker_];
        if (quiet) check(((s & DataInBit) != 0) == idleHigh_, "data-in left its idle level", s, talker_);
        return s;
    }

    void writeData(uint8_t value)
    {
        for (int i = 0; i < AxisCount; ++i) {
            const uint8_t clock = AxisLineTable[i].clock;
            if (selected() && (data_ & clock) && !(value & clock)) talker_ = i;
        }
        data_ = value;
        bench_->writeData(value);
    }

    void writeControl(uint8_t value)
    {
        if ((value ^ control_) & ChipSelectBit) talker_ = -1;
        control_ = value;
        bench_->writeControl(value);
    }

    // A frame as the link clocks it, 6 us half periods, every level written
    // twice and data-in read after the rising edge; the bench must decode
    // it as sent unless a bit came too soon after an edge of the input.
    void cleanFrame(Input& in)
    {
        const int axis = in.byte() % AxisCount + 1;
        const uint8_t command = in.byte();
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= uint32_t(in.byte()) << (8 * i);
        const int32_t reg = command & 0x7F;
        const int width = command == 0 ? 0 : int(zephan::registerWidth(reg));
        const uint64_t bits = uint64_t(command) | uint64_t(value) << 8;
        const AxisLines pins = AxisLineTable[size_t(axis - 1)];
        const int64_t shortBefore = bench_->health(axis).shortHalfPeriods;

        writeControl(control_ & ~ChipSelectBit);
        const size_t before = frames_.size();
        clock_.advanceNs(6'000);
        writeControl(control_ | ChipSelectBit);
        for (int i = 0; i < 8 + width; ++i) {
            const uint8_t out = (bits >> i & 1) ? uint8_t(data_ | pins.dataOut) : uint8_t(data_ & ~pins.dataOut);
            clock_.advanceNs(6'000);
            writeData(out & ~pins.clock);
            writeData(out & ~pins.clock);
            clock_.advanceNs(6'000);
            writeData(out | pins.clock);
            writeData(out | pins.clock);
            readStatus();
        }
        clock_.advanceNs(6'000);
        writeControl(control_ & ~ChipSelectBit);

        check(frames_.size() == before + 1, "a clean frame gave another count of frames",
              long(frames_.size() - before));
        const SpiFrame& f = frames_.back();
        check(f.axis == axis && f.bits == 8 + width, "a clean frame arrived elsewhere or cut", f.axis, f.bits);
        if (bench_->health(axis).shortHalfPeriods != shortBefore) return; // its first edge came too soon
        const SpiFrame::Kind kind = command == 0       ? SpiFrame::Kind::Status
                                    : (command & 0x80) ? SpiFrame::Kind::Write
                                                       : SpiFrame::Kind::Read;
        check(f.kind == kind, "a clean frame decoded as another kind", long(f.kind), long(kind));
        if (kind == SpiFrame::Kind::Write) {
            const int32_t sent = width == 0    ? 0
                                 : width == 8  ? int32_t(value & 0xFF)
                                 : width == 16 ? int32_t(int16_t(uint16_t(value)))
                                               : int32_t(value);
            check(f.reg == reg && f.value == sent, "a clean write decoded otherwise", f.reg, f.value);
        }
    }

    VirtualClock clock_;
    std::unique_ptr<Bench> bench_;
    std::vector<SpiFrame> frames_;
    bool idleHigh_ = true;
    bool present_[AxisCount] = {};
    uint8_t data_ = Bench::DataAtPowerUp;
    uint8_t control_ = Bench::ControlAtPowerUp;
    int talker_ = -1;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    Input in{data, size};
    Session session(SetUps[in.byte() % std::size(SetUps)]);
    session.run(in);
    return 0;
}
