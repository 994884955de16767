#pragma once

namespace zephan {

// What one frame costs on the link, in milliseconds.
struct LinkFrameCosts {
    double registerReadMs = 0; // a 16-bit register read (or a move write, the same frame length)
    double statusReadMs = 0;   // the status frame
};

// Where the stream stands when the recording may read.
struct FeedSituation {
    double effectiveLoopMs = 0;
    int movesInBuffer = 0;      // known to be in the drive's buffer now
    double msUntilNextFeed = 0; // until the stream is due to feed the buffer again
};

// Left in the buffer when the reads end: at least the scheduler's margin,
// and never less than a quarter of the buffer, so that a feeding thread held
// up by a busy machine still finds moves for that long. An on-time feed
// leaves far more, so this costs reads only when feeds run late.
inline constexpr double RecordingMarginMs = 1.0;
inline constexpr double ReservedShareOfBuffer = 0.25;
// The recording reads only where feeding takes at most this share of the
// link's time: a move and its status check per effective loop.
inline constexpr double MaxFeedingShareOfLink = 0.5;

double reserveMs(double effectiveLoopMs);

// Whether the link has time to spare for the recording at this loop: at
// 0.5 ms a move costs most of a loop to write, and reads would eat into the
// slack that lets the feed catch up after a hold-up.
bool linkHasRoomToRecord(double effectiveLoopMs, const LinkFrameCosts& costs);

// How many following error reads fit before the buffer must be fed again:
// none where the link has no room to record; otherwise they end before the
// next feed is due, and leave time for that feed's status read and first
// move before the buffer runs dry, less one loop (the move the drive is
// running may be nearly done) and the reserve. Feeding thus always comes
// first: reads never make the buffer run dry.
int errorReadsBeforeFeeding(const FeedSituation& situation, const LinkFrameCosts& costs);

} // namespace zephan
