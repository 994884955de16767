#pragma once
#include "drive/TuningSnapshot.h"
#include "profiles/ProfileState.h"
#include "warnings/RunWarnings.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephan {

enum class ProfileKind { Rectangular, Trapezoidal, Sinusoidal };

// One time-stamped value; ms counts from the start of the run.
struct TimedValue {
    double ms = 0;
    int32_t value = 0;

    bool operator==(const TimedValue&) const = default;
};

// What was seen of one profile run: the moves as written (their steps), the
// following error read between the feeds, and now and then the position;
// what it had in force, and where the axis stood before and after it.
struct ProfileRecord {
    ProfileKind kind = ProfileKind::Rectangular;
    double effectiveLoopMs = 0;
    // The parameters and the generator's state at the start; a sine's cycles
    // are half its period in loops.
    ProfileState planned;
    std::chrono::system_clock::time_point startedAt;
    int32_t axis = 0;
    int32_t driveModel = 0;
    std::optional<TuningSnapshot> tuning; // absent when nobody told the window
    // Read within the run's lease: before its first feed, after its settle (or its stop).
    std::optional<int32_t> positionBefore;
    std::optional<int32_t> positionAfter;
    bool stopped = false; // by STOP, Done, closing or a stall, not by its own end
    std::string source;   // the file and run it was opened from; empty for a run made here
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

    bool operator==(const ProfileRecord&) const = default;
};

// Why the record has no samples during the moves, for the read-outs; empty
// when it has them.
std::string noRoomWhileFeedingNote(const ProfileRecord& record);

// The record's events as CSV: a line "# warning kind=... at_ms=..." per
// warning, a column line, then one row per event in time order:
// time_ms,move_steps,following_error,position with the other cells empty
// (ProfileRunCsv puts a header before it).
std::string recordCsv(const ProfileRecord& record);
// Its warning lines begin with this, before the column line.
inline constexpr std::string_view RecordWarningPrefix = "# warning ";
inline constexpr std::string_view RecordColumnLine = "time_ms,move_steps,following_error,position";

} // namespace zephan
