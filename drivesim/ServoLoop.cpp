/*
 * Each run() moves the commanded position by one share, then feeds its distance from the encoder
 * to the PID. Once the points are used up the target stands still while the PID keeps correcting.
 */
#include "drivesim/ServoLoop.h"

#include <algorithm>
#include <cmath>

namespace drivesim {

void ServoLoop::startSegment(int64_t counts, int points)
{
    segmentCounts_ = counts;
    points_ = std::max(points, 1);
    pointsDone_ = 0;
}

double ServoLoop::run(int64_t position, const DriveParameters& p)
{
    if (!segmentDone()) {
        // Share k of n is floor(c(k+1)/n) - floor(ck/n): the shares sum to c.
        const int64_t before = segmentCounts_ * pointsDone_ / points_;
        ++pointsDone_;
        commanded_ += segmentCounts_ * pointsDone_ / points_ - before;
    }
    error_ = commanded_ - position;

    // The derivative is the change of the error over Kd index + 1 loops.
    const int span = zephan::derivativeSpanLoops(p.kdIndex);
    // historyAt_ still marks the previous error: a span of 1 reads that slot, a span of 16 the one
    // overwritten next, so this read must precede the store.
    const int64_t past = history_[(historyAt_ + history_.size() - span + 1) % history_.size()];
    historyAt_ = (historyAt_ + 1) % int(history_.size());
    history_[historyAt_] = error_;
    const double derivative = double(error_ - past);

    if (p.ki == 0) {
        integral_ = 0.0;
    } else {
        // Bounds the integral so that its term alone cannot exceed full scale.
        const double bound = OutputFullScale / std::abs(double(p.ki));
        integral_ = std::clamp(integral_ + double(error_), -bound, bound);
    }
    const double sum = double(p.kp) * double(error_) + double(p.ki) * integral_ + double(p.kd) * derivative;
    return std::clamp(sum / OutputFullScale, -1.0, 1.0);
}

void ServoLoop::holdAt(int64_t position)
{
    commanded_ = position;
    segmentCounts_ = 0;
    pointsDone_ = points_;
    error_ = 0;
}

void ServoLoop::clearDynamics()
{
    integral_ = 0.0;
    history_.fill(error_);
}

void ServoLoop::restart(int64_t position)
{
    // Sets error_ to 0 first, since clearDynamics() fills the history with it.
    holdAt(position);
    clearDynamics();
}

} // namespace drivesim
