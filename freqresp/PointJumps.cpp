#include "freqresp/PointJumps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

namespace zephan::freqresp {

namespace {

// Off the curve by this many of the error bars (each a standard error) is
// beyond them.
constexpr double JumpBars = 4.0;
// And by more than this on ln S (0.4 dB or 3 degrees), whatever the bars.
constexpr double LeastJump = 0.05;

using Knot = std::pair<double, Complex>; // log10 of the frequency, ln S

// The polynomial through `knots`, at `x`.
Complex through(const std::vector<Knot>& knots, double x)
{
    Complex sum = 0.0;
    for (size_t j = 0; j < knots.size(); ++j) {
        Complex term = knots[j].second;
        for (size_t k = 0; k < knots.size(); ++k)
            if (k != j) term *= (x - knots[k].first) / (knots[j].first - knots[k].first);
        sum += term;
    }
    return sum;
}

} // namespace

bool jumpsAgainstNeighbours(const std::vector<SweepPoint>& byHz, size_t i)
{
    const size_t n = byHz.size();
    if (n < 4 || i >= n) return false;
    // ln S along the frequencies, its phase unwrapped from point to point.
    std::vector<Knot> all(n);
    for (size_t k = 0; k < n; ++k) {
        const Complex s = byHz[k].estimate.sensitivity;
        if (s == 0.0) return false;
        all[k] = {std::log10(byHz[k].estimate.hz),
                  k == 0 ? std::log(s) : all[k - 1].second + std::log(s / byHz[k - 1].estimate.sensitivity)};
    }
    std::vector<size_t> below, above; // the nearest two on either side
    for (size_t k = i; k > 0 && below.size() < 2; --k) below.push_back(k - 1);
    for (size_t k = i + 1; k < n && above.size() < 2; ++k) above.push_back(k);
    // Two curves through the neighbours, each leaning to a side (or a line
    // and a parabola past the last one): where they part, the curve bends
    // more than its points tell, and the point may lie anywhere between.
    std::vector<size_t> first, second;
    if (below.empty() || above.empty()) {
        const std::vector<size_t>& side = below.empty() ? above : below;
        const size_t third = below.empty() ? side[1] + 1 : side[1] - 1;
        first = {side[0], side[1]};
        second = {side[0], side[1], third};
    } else {
        first = below.size() > 1 ? std::vector<size_t>{below[1], below[0], above[0]}
                                 : std::vector<size_t>{below[0], above[0]};
        second = above.size() > 1 ? std::vector<size_t>{below[0], above[0], above[1]}
                                  : std::vector<size_t>{below[0], above[0]};
    }
    const auto curve = [&](const std::vector<size_t>& ks) {
        std::vector<Knot> knots;
        for (size_t k : ks) knots.push_back(all[k]);
        return through(knots, all[i].first);
    };
    const Complex one = curve(first), other = curve(second);
    double neighbourBar = 0.0;
    for (size_t k : first) neighbourBar = std::max(neighbourBar, byHz[k].estimate.relativeError);
    for (size_t k : second) neighbourBar = std::max(neighbourBar, byHz[k].estimate.relativeError);
    const double bar = byHz[i].estimate.relativeError;
    const Complex off = all[i].second - 0.5 * (one + other);
    const double allowed = JumpBars * (bar + neighbourBar) + std::abs(one - other) + LeastJump;
    return std::abs(off) > allowed;
}

std::optional<std::string> measuresDiffer(const PointEstimate& first, const PointEstimate& second)
{
    if (first.sensitivity == 0.0 || second.sensitivity == 0.0) return std::nullopt;
    const Complex apart = std::log(second.sensitivity / first.sensitivity);
    if (std::abs(apart) <= JumpBars * (first.relativeError + second.relativeError) + LeastJump) return std::nullopt;
    char text[160];
    std::snprintf(text, sizeof text, "they differ by %.1f deg and %.1f dB, beyond their error bars of %.1f and %.1f %%",
                  std::abs(apart.imag()) * 180.0 / std::numbers::pi, std::abs(20.0 * apart.real() / std::log(10.0)),
                  100.0 * first.relativeError, 100.0 * second.relativeError);
    return std::string(text);
}

} // namespace zephan::freqresp
