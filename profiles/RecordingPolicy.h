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
    int movesInBuffer = 0;     // known to be in the drive's buffer now
    double msUntilNextFeed = 0; // until the stream is due to feed the buffer again
};

// Kept free before the buffer would run dry, for the scheduler.
inline constexpr double RecordingMarginMs = 1.0;

// How many following error reads fit before the buffer must be fed again:
// they end before the next feed is due, and leave time for that feed's
// status read and first move before the buffer runs dry, less one loop (the
// move the drive is running may be nearly done) and the margin. Feeding thus
// always comes first: reads never make the buffer run dry.
int errorReadsBeforeFeeding(const FeedSituation& situation, const LinkFrameCosts& costs);

} // namespace zephan
