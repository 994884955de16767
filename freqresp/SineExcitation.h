#pragma once
// The stepped sine as moves, one per effective loop. The commanded position
// follows amplitude x sin(2 pi f t) through each point, the points joined
// end to start at phase 0 so it never jumps; each move is what takes the
// position to the sine at the move's end, so its rounding is carried into
// the next. Times count from the take of the first move.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace zephan::freqresp {

struct ExcitationPoint {
    double hz = 0.0;
    double amplitudeSteps = 0.0;
    int cycles = 0;
};

class SineExcitation {
public:
    explicit SineExcitation(double effectiveLoopS);

    // Queues a point after the last one, or from the next move when the
    // moves have run past it.
    void append(const ExcitationPoint& point);
    // The next move would run past the last queued point.
    bool needsPoint() const;
    // The next move in steps; past the last point it rests (moves of 0) at
    // the start, or where a stop slowed it to rest.
    int64_t nextMove();
    // Ends the sine at its next zero crossing when that comes within
    // `withinS` of the next move, else slows the position to rest where the
    // sine has it, at a steady rate over `withinS`; the points after are
    // forgotten. A low frequency's crossing may lie many seconds away.
    void stop(double withinS);
    // Every queued point has been played out and the position is at rest.
    bool finished() const { return needsPoint() && commandedSteps_ == restSteps(); }

    int64_t movesIssued() const { return moves_; }
    double effectiveLoopS() const { return loopS_; }
    // When point `index` (in append order) starts, from the first take.
    double pointStartS(size_t index) const { return starts_.at(index); }
    // When the last queued point ends (earlier after a stop; with the
    // slowing to rest, when the position comes to rest).
    double endS() const;

private:
    // After a stop far from a zero crossing: from `fromS` the position
    // slows from `steps` at `stepsPerS` to rest over `spanS`.
    struct Coast {
        double fromS, steps, stepsPerS, spanS;
        double at(double timeS) const;
    };

    double targetSteps(double timeS) const;
    int64_t restSteps() const;

    double loopS_;
    std::vector<ExcitationPoint> points_;
    std::vector<double> starts_;
    std::vector<double> spans_;
    int64_t moves_ = 0;
    int64_t commandedSteps_ = 0;
    std::optional<Coast> coast_;
};

} // namespace zephan::freqresp
