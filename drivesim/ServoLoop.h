#pragma once
// The drive's position loop: interpolates each move over its points and runs
// a PID on the following error once per servo loop. Equations: MODEL.md.
#include <array>
#include <cstdint>

#include "drive/DriveRegisterMap.h"
#include "drivesim/DriveParameters.h"

namespace drivesim {

class ServoLoop {
public:
    // The PID sum that asks for the full supply voltage.
    static constexpr double OutputFullScale = zephan::PidOutputFullScale;

    // Spreads `counts` over `points` servo loops, in whole counts that add
    // up to exactly `counts`.
    void startSegment(int64_t counts, int points);
    bool segmentDone() const { return pointsDone_ >= points_; }

    // One servo loop: the commanded position takes this loop's share of the
    // segment, then the PID runs on the encoder position. Returns the
    // output as a fraction of the supply voltage, -1..1.
    double run(int64_t position, const DriveParameters& p);

    int64_t commanded() const { return commanded_; }
    int64_t error() const { return error_; }

    // Moves the commanded position by `delta`, as when the encoder count is
    // shifted by the same amount: the error does not jump.
    void shiftCommanded(int64_t delta) { commanded_ += delta; }
    // Makes the commanded position the actual one: no error to recover.
    void holdAt(int64_t position);
    // Forgets the integral and the derivative history.
    void clearDynamics();
    // Power-up state: no segment, commanded position at `position`.
    void restart(int64_t position);

private:
    int64_t commanded_ = 0;
    int64_t error_ = 0;
    int64_t segmentCounts_ = 0;
    int points_ = 0;
    int pointsDone_ = 0;
    double integral_ = 0.0;
    std::array<int64_t, 16> history_{}; // last errors, for the derivative
    int historyAt_ = 0;
};

} // namespace drivesim
