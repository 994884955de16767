#pragma once
// What a run reads of the drive outside its timed part, and the warnings it
// draws from them: before its first move the following error (was the axis
// at rest?) and the peak current; after its last read the model register
// (is the drive still there, and itself?), the status byte, the fault flags,
// the peak current and the current limit.
#include "warnings/RunWarnings.h"

#include <cstdint>
#include <optional>

namespace zephan {

class SpiLink;

struct DriveAtStart {
    int32_t followingError = 0;
    int32_t peakCurrent = 0; // counts of the model's current scale

    bool operator==(const DriveAtStart&) const = default;
};

struct DriveAtEnd {
    int32_t model = 0;
    int32_t status = 0;
    int32_t faults = 0;
    int32_t peakCurrent = 0;
    int32_t currentLimit = 0; // counts of 0.2 A

    bool operator==(const DriveAtEnd&) const = default;
};

DriveAtStart readDriveAtStart(SpiLink& link, int32_t axis);
DriveAtEnd readDriveAtEnd(SpiLink& link, int32_t axis);

// A following error of up to 2 % of the move (at least 10 counts) is rest.
bool atRest(int32_t followingError, int32_t moveMagnitude);
RunWarnings startWarnings(const DriveAtStart& start, int32_t moveMagnitude);

// The drive gone or another at the end; else its fault flags (a trip seen
// earlier in the status at `faultSeenAtMs`) and the current limit reached
// during the run. `modelBefore` is the one found before the run (0: none looked).
RunWarnings endWarnings(const DriveAtStart& start, const DriveAtEnd& end, int32_t modelBefore, double endMs,
                        std::optional<double> faultSeenAtMs = std::nullopt);
// The drive did not answer at the end.
bool goneAtEnd(const DriveAtEnd& end);

// The fault flags down in register 23, in words: "Following Error trip, Over-Current condition".
std::string faultFlagsText(int32_t faults);

} // namespace zephan
