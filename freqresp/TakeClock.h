#pragma once
// When the drive takes each move, on the PC's clock. The drive's loop phase
// against the PC clock is unknown; each status edge (the room bit coming
// back with the buffer full) is the take of a known move, and a line fitted
// through the edges gives every move's take. An edge off the line by more
// than half a move means the takes slipped (the buffer ran dry): a new line
// starts there.
#include <cstdint>
#include <vector>

namespace zephan::freqresp {

class TakeClock {
public:
    explicit TakeClock(double effectiveLoopMs);

    // Before any edge: the first move is taken within a servo loop of its
    // write; the first edge replaces this guess.
    void guessFirstTake(double atMs);
    // False when the edge slipped off the line.
    bool addEdge(int64_t move, double atMs);
    // The take of `move`, fractions running on into the move.
    double takeMs(double move) const;
    // The latest move an edge has pinned, -1 before any.
    int64_t lastEdgeMove() const { return lastEdgeMove_; }
    int edges() const { return edges_; }

private:
    struct Line {
        int64_t firstMove = 0;
        int count = 0;
        double sumN = 0, sumT = 0, sumNN = 0, sumNT = 0; // n relative to firstMove
        double at(double move, double nominalMs) const;
    };
    double loopMs_;
    std::vector<Line> lines_;
    bool guessed_ = false;
    int64_t lastEdgeMove_ = -1;
    int edges_ = 0;
};

} // namespace zephan::freqresp
