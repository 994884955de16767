#pragma once
// What a run reads of the drive outside its timed part, and the warnings it
// draws from them: before its first move the following error and the
// position a few times (was the axis at rest?) and the peak current; after
// its last read the model register (is the drive still there, and itself?),
// the status byte, the fault flags, the peak current and the current limit.
#include "drive/TuningSnapshot.h"
#include "warnings/RunWarnings.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zephan {

class SpiLink;

// One look at the axis before the move.
struct AxisStill {
    int32_t followingError = 0;
    int32_t position = 0;

    bool operator==(const AxisStill&) const = default;
};

struct DriveAtStart {
    std::vector<AxisStill> looks; // oldest first, a servo loop apart
    int32_t peakCurrent = 0;      // counts of the model's current scale

    bool operator==(const DriveAtStart&) const = default;
};

// Looks taken before a move: enough for two servo loops to show a change.
inline constexpr int StillLooks = 3;

// The error and the position read StillLooks times, `servoLoopMs` apart
// (the axis can only change from one servo loop to the next), then the peak current.
DriveAtStart readDriveAtStart(SpiLink& link, int32_t axis, double servoLoopMs);

struct DriveAtEnd {
    int32_t model = 0;
    int32_t status = 0;
    int32_t faults = 0;
    int32_t peakCurrent = 0;
    int32_t currentLimit = 0; // counts of 0.2 A
    // Read only where the drive tripped on its following error, to date the trip.
    std::optional<TripSetting> trip = std::nullopt;

    bool operator==(const DriveAtEnd&) const = default;
};

DriveAtEnd readDriveAtEnd(SpiLink& link, int32_t axis);

// At rest is not moving: the following error and the position each stay
// within a count's dither over the looks. The size of the error does not
// matter: gravity or friction can hold a standing error at rest.
bool atRest(const DriveAtStart& start);
// The error the axis stood with right before the move, where it was at rest
// (a run's figures measure from it); else 0.
int32_t standingError(const DriveAtStart& start);
RunWarnings startWarnings(const DriveAtStart& start);

// The drive gone or another at the end; else its fault flags (a trip seen
// earlier at `faultSeenAtMs`, else seen at the end check) and the current
// limit reached during the run (seen at the end check: no read during a run
// shows the peak current). `modelBefore` is the one found before the run (0:
// none looked).
RunWarnings endWarnings(const DriveAtStart& start, const DriveAtEnd& end, int32_t modelBefore, double endMs,
                        std::optional<double> faultSeenAtMs = std::nullopt);
// Where the drive tripped on its following error with the trip on: when the
// samples (times and errors alike) first show the error beyond the trip's
// threshold. None where they do not, or it tripped on something else.
std::optional<double> followingErrorTripSeenAt(const DriveAtEnd& end, const std::vector<double>& timesMs,
                                               const std::vector<int32_t>& errors);
// The drive did not answer at the end.
bool goneAtEnd(const DriveAtEnd& end);

// The fault flags down in register 23, in words: "Following Error trip, Over-Current condition".
std::string faultFlagsText(int32_t faults);

} // namespace zephan
