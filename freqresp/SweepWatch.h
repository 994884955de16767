#pragma once
// The drive watched while a sweep streams, as a recording profile run is:
// the model register at each feed and as each point ends (a link that
// garbles its bits reads another model there), the fault flags of register
// 23 at each feed, the working registers that make the loop (gains, mode,
// step multiplier) as each point ends (a drive that reset itself has
// reloaded them from its EEPROM), and each point's following error reads
// for jumps the loop's error does not make (the idle line of a drive gone
// for a moment, a garble too short for the model reads to meet). A trip, a
// drive that does not answer and a loop that changed end the sweep
// (DriveFailure); a garble or a stray jump within a point's measuring window
// sends the point round again. Of the status byte only the room bit means
// something: a byte of all ones or all zeros (what an idle line gives) is
// taken for no answer only when the model register says so too.
#include "freqresp/PointEstimator.h"
#include "freqresp/SweepDrive.h"
#include "warnings/ModelWatch.h"
#include "warnings/RunWarnings.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace zephan::freqresp {

// The drive failed the sweep: it ends with the reason.
class DriveFailure : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SweepWatch {
public:
    SweepWatch(SweepDrive& drive, double servoPeriodMs);

    // Before the first move: the drive's model and the loop it runs, and no
    // fault flag down. Throws DriveFailure. Times are on the sweep's clock;
    // the warnings count from `ms`.
    void start(double ms);
    // Each status byte the sweep reads. Throws DriveFailure when no drive answers.
    void status(double ms, int32_t status);
    // Once per feed: the model and the fault flags. Throws DriveFailure on a
    // trip or a drive that does not answer.
    void atFeed(double ms);
    // As a point ends: the model and the loop's working registers. Throws
    // DriveFailure when no drive answers or the loop is not the one measured.
    void atPointEnd(double ms);

    // What went wrong between `fromMs` and `toMs`, seen by `nowMs`; empty
    // when nothing did.
    RunWarnings within(double fromMs, double toMs, double nowMs) const;
    // The reads in [fromMs, toMs) that the loop's error at a point of `hz`
    // and `errorCounts` does not give: jumps from one read to the next that
    // stand out of the window's usual moves, and the idle line (-1) held over
    // reads and servo loops while the sine moves the error on. As warnings,
    // kept for all().
    RunWarnings strayReads(const std::vector<ErrorRead>& reads, double fromMs, double toMs, double hz,
                           double errorCounts);
    // The drive took no move for too long: throws DriveFailure with what the
    // model register tells (no drive, a garbling link), or returns.
    void explainStall(double ms);
    // All of it, up to `endMs`.
    RunWarnings all(double endMs) const;

private:
    int32_t readModel(double ms);

    // Gains, Kd index, mode (loop and interpolation), step multiplier.
    static constexpr std::array<int32_t, 6> LoopRegisters = {RegKp, RegKi, RegKd, RegKdi, RegMode, RegStepMul};

    SweepDrive& drive_;
    double servoPeriodMs_;
    ModelWatch models_;
    RunWarnings strays_;
    double originMs_ = 0;
    int32_t model_ = 0;
    std::array<int32_t, LoopRegisters.size()> loop_{};
};

} // namespace zephan::freqresp
