#pragma once
// The drive's commanded position rebuilt move by move: each move, in
// counts, is taken at its take time and spread over the interpolation
// points, one share per servo loop, as the drive spreads it.
#include <cstdint>
#include <vector>

namespace zephan::freqresp {

struct TakenMove {
    double takeMs = 0.0; // on the clock of the reads
    int64_t counts = 0;
};

class CommandedPosition {
public:
    // `moves` in take order.
    CommandedPosition(std::vector<TakenMove> moves, double servoPeriodMs, int interpolPoints);

    // Counts from the position before the first move, as the drive holds
    // it at `timeMs` (after the servo loop last run by then).
    double at(double timeMs) const;

private:
    std::vector<TakenMove> moves_;
    std::vector<int64_t> before_; // commanded position before each move
    double servoPeriodMs_;
    int points_;
};

// Share k (0-based) of n of a move of c counts, summed over the first k + 1
// loops: the drive adds c (k + 1) / n - c k / n in whole counts (truncated
// as its integer arithmetic does), so the shares add up to c exactly.
int64_t spreadSoFar(int64_t counts, int loopsDone, int points);

} // namespace zephan::freqresp
