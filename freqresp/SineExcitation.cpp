/*
 * Turns queued sine points into whole-step moves, with time counted as moves issued times the
 * loop. Points are laid end to end in three parallel vectors, and each move is the difference
 * between the position wanted at its end and the steps already commanded. A stop drops the points
 * after the playing one, then either ends the sine at a zero crossing or sets a coast that
 * overrides it from that moment.
 */
#include "freqresp/SineExcitation.h"

#include "drive/DriveRegisterMap.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace zephan::freqresp {

SineExcitation::SineExcitation(double effectiveLoopS) : loopS_(effectiveLoopS)
{
    // Written as a negated comparison so that NaN is refused too.
    if (!(effectiveLoopS > 0)) throw std::invalid_argument("effective loop must be positive");
}

void SineExcitation::append(const ExcitationPoint& point)
{
    if (!(point.hz > 0) || point.cycles < 1 || !(point.amplitudeSteps >= 0))
        throw std::invalid_argument("a sine point needs a positive frequency, whole cycles and an amplitude");
    // After a rest (the position held at 0 past the last point) the point
    // starts with the next move, at phase 0 where the position rests.
    starts_.push_back(std::max(endS(), double(moves_) * loopS_));
    spans_.push_back(point.cycles / point.hz);
    points_.push_back(point);
}

// A move ending exactly at the end still belongs to the last point; the 1e-12 s keeps rounding
// from asking for another too early.
bool SineExcitation::needsPoint() const { return double(moves_ + 1) * loopS_ > endS() + 1e-12; }

double SineExcitation::endS() const
{
    if (coast_) return coast_->fromS + coast_->spanS;
    return starts_.empty() ? 0.0 : starts_.back() + spans_.back();
}

int64_t SineExcitation::restSteps() const { return coast_ ? std::llround(coast_->at(endS())) : 0; }

// Whole steps at rest, so that the moves come to it exactly.
double SineExcitation::Coast::at(double timeS) const
{
    const double into = std::clamp(timeS - fromS, 0.0, spanS);
    // The speed falls linearly to zero, so the coast covers half of speed times span: 1000 steps/s
    // over 0.2 s goes 100 steps further.
    const double position = steps + stepsPerS * (into - into * into / (2.0 * spanS));
    return into < spanS ? position : double(std::llround(position));
}

double SineExcitation::targetSteps(double timeS) const
{
    if (coast_ && timeS >= coast_->fromS) return coast_->at(timeS);
    // The point before the first later start is the one playing; on a shared boundary the later
    // point wins.
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), timeS);
    if (after == starts_.begin()) return 0.0;
    const size_t i = size_t(after - starts_.begin()) - 1;
    const double into = timeS - starts_[i];
    if (into >= spans_[i]) return 0.0;
    return points_[i].amplitudeSteps * std::sin(2.0 * std::numbers::pi * points_[i].hz * into);
}

int64_t SineExcitation::nextMove()
{
    const double target = targetSteps(double(moves_ + 1) * loopS_);
    const int32_t move = saturatedMove(std::llround(target - double(commandedSteps_)));
    // Adds the move issued, not the target, so what rounding left over stays in the next
    // difference: targets 0.4, 0.8, 1.2 give moves 0, 1, 0.
    commandedSteps_ += move;
    ++moves_;
    return move;
}

void SineExcitation::stop(double withinS)
{
    const double now = double(moves_) * loopS_;
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), now);
    if (after == starts_.begin()) {
        starts_.clear(), spans_.clear(), points_.clear();
        return;
    }
    const size_t i = size_t(after - starts_.begin()) - 1;
    points_.resize(i + 1), starts_.resize(i + 1), spans_.resize(i + 1);
    const double into = now - starts_[i];
    const double halfCycle = 0.5 / points_[i].hz;
    // The sine is zero every half cycle: 0.03 s into a 5 Hz point the next zero is at 0.1 s, 0.07
    // s away.
    const double zeroS = std::ceil(into / halfCycle) * halfCycle;
    if (std::min(spans_[i], zeroS) - into <= withinS + 1e-9) {
        spans_[i] = std::min(spans_[i], zeroS);
        return;
    }
    const double w = 2.0 * std::numbers::pi * points_[i].hz, amplitude = points_[i].amplitudeSteps;
    // Takes the sine's position and its derivative at this moment, so neither position nor speed
    // jumps as the coast begins.
    coast_ = Coast{now, amplitude * std::sin(w * into), amplitude * w * std::cos(w * into), withinS};
    spans_[i] = into;
}

} // namespace zephan::freqresp
