#pragma once
// A drive for the sweep's feed/measure loop: the known loop behind a
// 16-move buffer on a virtual clock that each call moves on by what the
// link would take, its servo loops at a phase the sweep does not know.
// Each call is a frame as on the wire: a few microseconds of the call on
// either side, and its bits at the link's pace; the status byte is latched
// as the bits begin, a read's answer once the command byte is in, a write at
// the end. A few calls are held up three times as long, latched anywhere. A
// stall (the PC held up), a hold-up at the status edge, a trip, moves that
// go nowhere, a drive that takes no more moves, a drive unplugged or
// garbling for a while and a reset can be planted, and the status bits
// other than the room bit can be given other meanings. Its peak
// current is the largest winding voltage since the last clear, in counts of
// PeakCountsPerVolt.
#include "KnownLoop.h"
#include "drive/BoardWiring.h"
#include "drive/DriveRegisterMap.h"
#include "freqresp/SweepDrive.h"
#include "spilink/HalfBitTimer.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <numbers>
#include <random>
#include <utility>

namespace zephan::freqresp::testing {

class FakeLoopDrive final : public SweepDrive {
public:
    FakeLoopDrive(const KnownLoop& loop, double loopPhaseMs, unsigned seed)
        : loop_(loop), sim_(loop), nextLoopMs_(loopPhaseMs), random_(seed)
    {
    }

    double nowMs() const { return now_; }
    void stallAt(double atMs, double forMs) { stallAtMs_ = atMs, stallForMs_ = forMs; }
    // From `atMs` the drive reports a following error trip (register 23).
    void faultAt(double atMs) { faultAtMs_ = atMs; }
    // From `atMs` the moves go nowhere (a link that lets no write out): the
    // buffer runs empty and shows room for ever.
    void dropMovesFrom(double atMs) { dropMovesAtMs_ = atMs; }
    // From `atMs` the drive takes no more moves: its buffer fills and never
    // shows room again.
    void takeNoMovesFrom(double atMs) { takeNoMovesAtMs_ = atMs; }
    // Every frame from `atMs` for `forMs` finds the data line idle (all ones),
    // and its writes are lost.
    void unplugAt(double atMs, double forMs) { unplugAtMs_ = atMs, unplugForMs_ = forMs; }
    // Every bit the drive sends from `atMs` for `forMs` comes a clock late.
    void garbleAt(double atMs, double forMs) { garbleAtMs_ = atMs, garbleForMs_ = forMs; }
    // At `atMs` the drive restarts: its working registers from its EEPROM,
    // its buffer emptied, its position 0, and silent for ResetPauseMs.
    void resetAt(double atMs) { resetAtMs_ = atMs; }
    static constexpr double ResetPauseMs = 10.0;
    // The working registers and what the EEPROM holds of them.
    void setRegister(int32_t reg, int32_t working, int32_t saved) { working_[reg] = working, eeprom_[reg] = saved; }
    // The status bits other than the room bit read as `bits`: a drive that
    // gives them other meanings than the bench does.
    void otherStatusBits(int32_t bits) { otherStatusBits_ = bits & ~MoveRoomBit; }
    // From `atMs` (until `untilMs`) the axis swings on its own at `hz`.
    void oscillateFrom(double atMs, double counts, double hz, double untilMs = std::numeric_limits<double>::infinity())
    {
        oscillateAtMs_ = atMs, oscillationCounts_ = counts, oscillationHz_ = hz, oscillateUntilMs_ = untilMs;
    }
    void fillBuffer()
    {
        while (buffer_.size() < size_t(MoveBufferEntries)) buffer_.push_back(0);
    }

    // Every other status call that first finds room after one that found
    // the buffer full is held up for `ms` once its byte is latched: the PC
    // held up right at the edge.
    void holdUpEdges(double ms) { edgeHoldUpMs_ = ms; }

    int32_t readStatus() override
    {
        return call(CommandBits, 0, [this] {
            const int32_t s = onTheLine(status(), 8);
            const bool full = !(s & MoveRoomBit);
            if (edgeHoldUpMs_ > 0 && foundFull_ && !full && ++edges_ % 2 == 0) heldUpMs_ = edgeHoldUpMs_;
            foundFull_ = full;
            return s;
        });
    }
    int32_t writeMove(int64_t steps) override
    {
        call(CommandBits + 16, CommandBits + 16, [&] {
            ++writes_;
            if (silent() || (dropMovesAtMs_ >= 0 && now_ >= dropMovesAtMs_)) return 0;
            if (buffer_.size() >= size_t(MoveBufferEntries)) return ++dropped_, 0;
            if (ranDry_) ++underruns_, ranDry_ = false;
            buffer_.push_back(saturatedMove(steps));
            return 0;
        });
        return readStatus();
    }
    int32_t readFollowingError() override
    {
        return call(CommandBits + 16, CommandBits, [this] {
            const double swing =
                oscillateAtMs_ >= 0 && now_ >= oscillateAtMs_ && now_ < oscillateUntilMs_
                    ? oscillationCounts_ * std::sin(2 * std::numbers::pi * oscillationHz_ * now_ * 1e-3)
                    : 0.0;
            return onTheLine(int32_t(std::lround(sim_.error() + swing)), 16);
        });
    }
    int32_t readPeakCurrent() override
    {
        return call(CommandBits + 8, CommandBits,
                    [this] { return onTheLine(int32_t(std::lround(peakVolts_ * PeakCountsPerVolt)), 8); });
    }
    void clearPeakCurrent() override
    {
        call(CommandBits + 8, CommandBits + 8, [this] { return int32_t(peakVolts_ = 0); });
    }
    int32_t readRegister(int32_t reg) override
    {
        const int width = int(registerWidth(reg));
        return call(CommandBits + width, CommandBits, [this, reg, width] {
            ++registerReads_;
            if (reg == RegFaults)
                return onTheLine(tripped() ? FaultFlagsMask & ~FaultFollowingError : FaultFlagsMask, 8);
            const auto value = working_.find(reg);
            return onTheLine(value == working_.end() ? 0 : value->second, width);
        });
    }
    int registerReads() const { return registerReads_; }
    static constexpr double PeakCountsPerVolt = 10.0;
    static constexpr double BitMs = 2e3 * kelvaspi::HalfBitSeconds;
    double largestVolts() const { return largestVolts_; }

    int underruns() const { return underruns_; }
    int dropped() const { return dropped_; }
    int writes() const { return writes_; }
    double commanded() const { return sim_.commanded(); }
    bool idle() const { return buffer_.empty() && sim_.segmentDone(); }

private:
    template <typename Latch>
    int32_t call(int bits, int latchBit, Latch latch)
    {
        if (stallAtMs_ >= 0 && now_ >= stallAtMs_) now_ += stallForMs_, stallAtMs_ = -1;
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const bool slow = unit(random_) < 0.03;
        const double lead = 0.005 + 0.015 * unit(random_), trail = 0.005 + 0.015 * unit(random_);
        const double frame = lead + bits * BitMs + trail;
        const double duration = slow ? 3.0 * frame : frame;
        const double at = now_ + (slow ? duration * unit(random_) : lead + latchBit * BitMs);
        runUntil(at);
        latchMs_ = at;
        const int32_t value = latch();
        now_ += duration + std::exchange(heldUpMs_, 0.0);
        runUntil(now_);
        return value;
    }
    void runUntil(double ms)
    {
        if (resetAtMs_ >= 0 && ms >= resetAtMs_) restart();
        for (; nextLoopMs_ <= ms; nextLoopMs_ += loop_.servoS * 1e3) {
            if (sim_.segmentDone() && (takeNoMovesAtMs_ < 0 || nextLoopMs_ < takeNoMovesAtMs_)) {
                if (!buffer_.empty()) {
                    sim_.take(buffer_.front());
                    buffer_.pop_front();
                    taking_ = true;
                } else if (taking_) {
                    ranDry_ = true, taking_ = false;
                }
            }
            sim_.runLoop();
            peakVolts_ = std::max(peakVolts_, std::abs(sim_.volts()));
            largestVolts_ = std::max(largestVolts_, std::abs(sim_.volts()));
        }
    }
    int32_t status() const
    {
        const int32_t room = buffer_.size() < size_t(MoveBufferEntries) ? MoveRoomBit : 0;
        if (otherStatusBits_ >= 0) return otherStatusBits_ | room;
        return (tripped() ? StatusFaultBit : StatusEngagedBit) | room | (idle() ? 0 : StatusMovingBit);
    }
    bool tripped() const { return faultAtMs_ >= 0 && latchMs_ >= faultAtMs_; }
    static bool within(double ms, double fromMs, double forMs)
    {
        return fromMs >= 0 && ms >= fromMs && ms < fromMs + forMs;
    }
    bool silent() const
    {
        return within(latchMs_, unplugAtMs_, unplugForMs_) || within(latchMs_, restartedAtMs_, ResetPauseMs);
    }
    // What the PC receives of a `width`-bit answer: all ones from an idle
    // line; from a garbling drive each bit a clock late, the first one of the
    // line's idle level.
    int32_t onTheLine(int32_t value, int width) const
    {
        const uint32_t mask = (1u << width) - 1;
        uint32_t bits = uint32_t(value) & mask;
        if (silent())
            bits = mask;
        else if (within(latchMs_, garbleAtMs_, garbleForMs_))
            bits = ((bits << 1) | 1u) & mask;
        return width == 16 ? int32_t(int16_t(uint16_t(bits))) : int32_t(bits);
    }
    void restart()
    {
        restartedAtMs_ = resetAtMs_;
        resetAtMs_ = -1;
        buffer_.clear();
        sim_ = KnownLoopSim(loop_);
        for (const auto& [reg, saved] : eeprom_) working_[reg] = saved;
        taking_ = ranDry_ = false;
    }

    KnownLoop loop_;
    KnownLoopSim sim_;
    std::deque<int64_t> buffer_;
    double now_ = 0.0;
    double nextLoopMs_;
    double peakVolts_ = 0, largestVolts_ = 0;
    double stallAtMs_ = -1, stallForMs_ = 0, faultAtMs_ = -1, dropMovesAtMs_ = -1, takeNoMovesAtMs_ = -1;
    double unplugAtMs_ = -1, unplugForMs_ = 0, garbleAtMs_ = -1, garbleForMs_ = 0;
    double resetAtMs_ = -1, restartedAtMs_ = -1;
    double latchMs_ = 0;
    int32_t otherStatusBits_ = -1;
    int registerReads_ = 0;
    std::map<int32_t, int32_t> working_ = {{RegModel, 6301}, {RegKp, 100},  {RegKi, 0},     {RegKd, 0},
                                           {RegKdi, 3},      {RegMode, 26}, {RegStepMul, 1}};
    std::map<int32_t, int32_t> eeprom_;
    double edgeHoldUpMs_ = 0, heldUpMs_ = 0;
    bool foundFull_ = false;
    int edges_ = 0;
    double oscillateAtMs_ = -1, oscillationCounts_ = 0, oscillationHz_ = 0, oscillateUntilMs_ = 0;
    bool taking_ = false, ranDry_ = false;
    int underruns_ = 0, dropped_ = 0, writes_ = 0;
    std::mt19937 random_;
};

} // namespace zephan::freqresp::testing
