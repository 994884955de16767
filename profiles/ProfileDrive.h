#pragma once
#include <cstdint>

namespace zephan {

// What a profile generator needs of the drive: the status byte (register 17)
// and the move write (register 48, followed at once by a status read).
class ProfileDrive {
public:
    virtual ~ProfileDrive() = default;
    virtual int32_t readStatus() = 0;
    // Writes the move, saturated to the register's range, and returns the
    // status byte read right after it.
    virtual int32_t writeMove(int64_t steps) = 0;
};

// How a tick ended, so the window can refresh the live reads and end the run
// in the order each profile prescribes.
enum class TickOutcome {
    Running,          // moves streamed (possibly none); the run goes on
    EndedBeforeMoves, // the run ended at the start of the tick, nothing streamed
    EndedAfterMoves,  // the tick streamed, then found the run finished
};

// A drive whose room bit never clears (an axis whose data-in line idles high
// reads every status as 255) would otherwise keep a run without its own limit
// (negative cycles on a sine, a ramp that never reaches 0) inside one tick for
// ever. A real buffer holds 16 moves; this bound only cuts in when the drive
// takes moves faster than the link can write them.
inline constexpr int MaxMovesPerTick = 4096;

// A profile run ticks every 10 ms.
inline constexpr int ProfileTickMs = 10;

} // namespace zephan
