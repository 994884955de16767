/*
 * Sums the counts before each move up front, so at() needs only a binary search for the last move
 * taken and that move's spread so far.
 */
#include "freqresp/CommandedPosition.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zephan::freqresp {

// 10 counts over 4 points give 2, 5, 7 and 10 after successive loops, and stay at 10 from then on.
int64_t spreadSoFar(int64_t counts, int loopsDone, int points)
{
    return counts * std::clamp(loopsDone, 0, points) / points;
}

CommandedPosition::CommandedPosition(std::vector<TakenMove> moves, double servoPeriodMs, int interpolPoints)
    : moves_(std::move(moves)), servoPeriodMs_(servoPeriodMs), points_(interpolPoints)
{
    if (!(servoPeriodMs > 0) || interpolPoints < 1)
        throw std::invalid_argument("a servo period and at least one interpolation point are needed");
    int64_t sum = 0;
    for (const TakenMove& m : moves_) {
        before_.push_back(sum);
        sum += m.counts;
    }
}

double CommandedPosition::at(double timeMs) const
{
    const auto after = std::upper_bound(moves_.begin(), moves_.end(), timeMs,
                                        [](double t, const TakenMove& m) { return t < m.takeMs; });
    if (after == moves_.begin()) return 0.0;
    // A move taken exactly at timeMs already counts; those before it count in full, even if their
    // points had not run out.
    const size_t i = size_t(after - moves_.begin()) - 1;
    // The servo loop at the take applies the first share.
    const int loops = int(std::floor((timeMs - moves_[i].takeMs) / servoPeriodMs_)) + 1;
    return double(before_[i] + spreadSoFar(moves_[i].counts, loops, points_));
}

} // namespace zephan::freqresp
