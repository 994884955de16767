#pragma once
#include <cstdint>

namespace kelvaspi {

inline constexpr double HalfBitSeconds = 0.000006;

// Counts of a counter running at `counterFrequency` in one half bit, rounded
// to the nearest count (10 MHz gives 60; 0 gives 0: waits return at once).
int64_t halfBitTicksFor(int64_t counterFrequency);

// Paces the clock edges: each wait ends at least one half bit after the
// previous wait ended, so the port accesses between two waits count toward
// the next one, and the first wait after a pause returns at once. It spins
// on the counter; a sleep is far too coarse for 6 microseconds.
//
// The next edge also comes no earlier than the drive's 5 us minimum after
// the write that made this edge. That changes nothing while that write ends
// within 1 us of its wait; but when the thread is held up between a wait and
// its edge (or inside the write), the next wait would otherwise be over
// already and the drive would see a runt half bit. The accesses after the
// edge's write are not counted: they fall inside the next wait.
class HalfBitTimer {
public:
    using Counter = int64_t (*)();

    explicit constexpr HalfBitTimer(Counter counter) : counter_(counter) {}

    void calibrate(int64_t counterFrequency);
    void halfBitDelay();
    // Called right after the port write that changed the clock line: the
    // edge has reached the port by then at the latest.
    void clockEdgeWritten();

    int64_t counterFrequency() const { return counterFrequency_; }
    int64_t halfBitTicks() const { return halfBitTicks_; }
    int64_t lastWaitEnd() const { return lastWaitEnd_; }

private:
    Counter counter_;
    int64_t counterFrequency_ = 0;
    int64_t halfBitTicks_ = 0;
    int64_t minEdgeGapTicks_ = 0;
    int64_t lastWaitEnd_ = 0;
};

} // namespace kelvaspi
