#include "freqresp/SweepWatch.h"

#include "drive/DriveRegisterMap.h"
#include "warnings/DriveChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace zephan::freqresp {

namespace {

// A status byte that an idle data line gives as well as a drive.
constexpr int32_t AllOnes = 0xFF;
constexpr int32_t AllZeros = 0;
// Reads of a register set taken again while the model register around them
// shows a garble.
constexpr int SureReadTries = 3;
// Across a longer pause between two reads the error may have moved any way.
constexpr double JumpWithinMs = 2.0;
// A jump is larger than three times what all but the largest of the
// window's moves from one read to the next reach (per servo loop between
// them), and this margin more: the loop's error, with its harmonics and the
// interpolation's images, moves that far anyway, while a fault's few jumps
// stand out.
constexpr double StrayJumpFloorCounts = 12.0;
constexpr double StrayJumpMoves = 3.0;
constexpr double UsualMoveShare = 0.99;
// A read of the idle line: all ones. Held over this many reads and servo
// loops, it is no loop's error that the sine moves on.
constexpr int32_t IdleRead = -1;
constexpr int IdleMinReads = 8;
constexpr double IdleServoLoops = 2.5;

std::string hex(int32_t value)
{
    std::ostringstream s;
    s << "0x" << std::hex << value;
    return s.str();
}

} // namespace

SweepWatch::SweepWatch(SweepDrive& drive, double servoPeriodMs) : drive_(drive), servoPeriodMs_(servoPeriodMs) {}

int32_t SweepWatch::readModel(double ms)
{
    const int32_t model = drive_.readRegister(RegModel);
    if (classifyModel(model) == ModelClass::NoDrive)
        throw DriveFailure("the drive does not answer (model register " + std::to_string(model) + ")");
    models_.see(ms - originMs_, model);
    return model;
}

void SweepWatch::start(double ms)
{
    originMs_ = ms;
    model_ = readModel(ms);
    if (classifyModel(model_) != ModelClass::KnownModel)
        throw DriveFailure("the model register reads " + std::to_string(model_) +
                           ", no known drive: the link garbles its bits");
    models_ = ModelWatch(model_);
    if (const int32_t faults = drive_.readRegister(RegFaults); (faults & FaultFlagsMask) != FaultFlagsMask)
        throw DriveFailure("the drive reports a fault: " + faultFlagsText(faults));
    for (size_t i = 0; i < LoopRegisters.size(); ++i) loop_[i] = drive_.readRegister(LoopRegisters[i]);
}

void SweepWatch::status(double ms, int32_t status)
{
    if (status != AllOnes && status != AllZeros) return;
    try {
        readModel(ms);
    } catch (const DriveFailure&) {
        throw DriveFailure("the drive does not answer (status " + hex(status) + ")");
    }
}

void SweepWatch::explainStall(double ms)
{
    if (const int32_t model = readModel(ms); model != model_)
        throw DriveFailure("the drive's answers come garbled (the model register reads " + std::to_string(model) +
                           ", not " + std::to_string(model_) + ")");
}

void SweepWatch::atFeed(double ms)
{
    // A read between two true model reads is the drive's, not a garble's.
    for (int tries = 0; tries < SureReadTries; ++tries) {
        const bool trueBefore = readModel(ms) == model_;
        const int32_t faults = drive_.readRegister(RegFaults);
        if (!trueBefore || readModel(ms) != model_) continue;
        if ((faults & FaultFlagsMask) != FaultFlagsMask)
            throw DriveFailure("the drive reports a fault: " + faultFlagsText(faults) + "; the sweep was stopped");
        return;
    }
}

void SweepWatch::atPointEnd(double ms)
{
    for (int tries = 0; tries < SureReadTries; ++tries) {
        const bool trueBefore = readModel(ms) == model_;
        std::array<int32_t, LoopRegisters.size()> now{};
        for (size_t i = 0; i < LoopRegisters.size(); ++i) now[i] = drive_.readRegister(LoopRegisters[i]);
        if (!trueBefore || readModel(ms) != model_) continue;
        std::string changed;
        for (size_t i = 0; i < LoopRegisters.size(); ++i)
            if (now[i] != loop_[i])
                changed += (changed.empty() ? "" : ", ") + std::string(registerName(LoopRegisters[i])) + " " +
                           std::to_string(now[i]) + " (was " + std::to_string(loop_[i]) + ")";
        if (!changed.empty())
            throw DriveFailure("the loop changed during the sweep: " + changed +
                               "; the drive may have reset itself and reloaded its EEPROM, and the points would "
                               "measure two loops");
        return;
    }
}

RunWarnings SweepWatch::strayReads(const std::vector<ErrorRead>& reads, double fromMs, double toMs, double hz,
                                   double errorCounts)
{
    std::vector<double> moves; // from a read in the window to the next, where they are close
    std::vector<size_t> ends;
    size_t first = reads.size(), last = 0; // the window's reads
    for (size_t i = 0; i < reads.size(); ++i) {
        if (reads[i].midMs() < fromMs || reads[i].midMs() >= toMs) continue;
        first = std::min(first, i), last = i;
        if (i == 0 || reads[i].midMs() - reads[i - 1].midMs() > JumpWithinMs) continue;
        // Per servo loop the two reads may lie apart: the error moves once a loop.
        const double loops = std::floor((reads[i].endMs - reads[i - 1].startMs) / servoPeriodMs_) + 1.0;
        moves.push_back(std::abs(double(reads[i].counts) - double(reads[i - 1].counts)) / loops);
        ends.push_back(i);
    }
    RunWarnings found;
    if (moves.empty()) return found;
    std::vector<double> sorted = moves;
    std::sort(sorted.begin(), sorted.end());
    const double usualMove = sorted[size_t(UsualMoveShare * double(sorted.size() - 1))];
    const double jumpCounts = StrayJumpFloorCounts + StrayJumpMoves * usualMove;
    int jumps = 0;
    double firstMs = 0, lastMs = 0, largest = 0;
    for (size_t k = 0; k < moves.size(); ++k) {
        if (moves[k] <= jumpCounts) continue;
        if (jumps++ == 0) firstMs = reads[ends[k] - 1].midMs();
        lastMs = reads[ends[k]].midMs();
        largest = std::max(largest, moves[k]);
    }
    if (jumps > 0) {
        char detail[128];
        std::snprintf(detail, sizeof detail,
                      "%d jumps of the error between two reads, up to %.0f counts a servo loop (at most %.0f fit "
                      "the loop)",
                      jumps, largest, jumpCounts);
        found.add(WarningKind::Garbled, firstMs - originMs_, detail, lastMs - originMs_);
    }
    // Reads of the idle line held while the sine moves the error on (by
    // 4 f A a second on the mean).
    for (size_t i = first; i <= last && last < reads.size();) {
        size_t end = i;
        while (end <= last && reads[end].counts == IdleRead) ++end;
        if (end == i) {
            ++i;
            continue;
        }
        const double spanMs = reads[end - 1].midMs() - reads[i].midMs();
        const double movedCounts = 4.0 * hz * errorCounts * spanMs * 1e-3;
        if (int(end - i) >= IdleMinReads && spanMs >= IdleServoLoops * servoPeriodMs_ &&
            movedCounts >= StrayJumpFloorCounts) {
            char detail[128];
            std::snprintf(detail, sizeof detail,
                          "%d reads of -1 for %.1f ms, where the loop's error moves by about %.0f counts", int(end - i),
                          spanMs, movedCounts);
            found.add(WarningKind::DriveLost, reads[i].midMs() - originMs_, detail, reads[end - 1].midMs() - originMs_);
        }
        i = end;
    }
    strays_.append(found);
    return found;
}

RunWarnings SweepWatch::all(double endMs) const
{
    RunWarnings all = models_.warnings(endMs - originMs_);
    all.append(strays_);
    return all;
}

RunWarnings SweepWatch::within(double fromMs, double toMs, double nowMs) const
{
    RunWarnings within;
    const RunWarnings seen = all(nowMs);
    for (const RunWarning& w : seen.all())
        if (w.atMs <= toMs - originMs_ && w.untilMs >= fromMs - originMs_) within.add(w);
    return within;
}

} // namespace zephan::freqresp
