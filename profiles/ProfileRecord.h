#pragma once
#include "warnings/RunWarnings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zephan {

enum class ProfileKind { Rectangular, Trapezoidal, Sinusoidal };

// One time-stamped value; ms counts from the start of the run.
struct TimedValue {
    double ms = 0;
    int32_t value = 0;
};

// What was seen of one profile run: the moves as written (their steps), the
// following error read between the feeds, and now and then the position.
struct ProfileRecord {
    ProfileKind kind = ProfileKind::Rectangular;
    double effectiveLoopMs = 0;
    int32_t loopsPerHalfSine = 0; // the sine's cycles field at the start: half a period in loops
    std::vector<TimedValue> moves;
    std::vector<TimedValue> errors;
    std::vector<TimedValue> positions;
    std::vector<double> feeds; // when each feed began
    double endMs = 0;          // when the recording stopped
    // Feeding the buffer took too much of the link to read while it streamed
    // (linkHasRoomToRecord): the samples come from the settle alone.
    bool noRoomWhileFeeding = false;
    RunWarnings warnings; // what went wrong, with times into the run

    // When each move runs on the drive: one per effective loop, back to back
    // from the first, and never before it was written (a dry buffer waits).
    std::vector<double> moveStartTimes() const;
    // When the last move has run; 0 without moves.
    double movesEndMs() const;
    // Following error samples per second over the time they span.
    double sampleRateHz() const;
};

// Why the record has no samples during the moves, for the read-outs; empty
// when it has them.
std::string noRoomWhileFeedingNote(const ProfileRecord& record);

// The record as CSV: a line "# warning kind=... at_ms=..." per warning, a
// header, then one row per event in time order:
// time_ms,move_steps,following_error,position with the other cells empty.
std::string recordCsv(const ProfileRecord& record);

} // namespace zephan
