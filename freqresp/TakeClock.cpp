#include "freqresp/TakeClock.h"

#include "drive/DriveRegisterMap.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace zephan::freqresp {

namespace {
// Below this span of moves the slope is the nominal loop: the drive's
// crystal and the PC's clock agree far better than a short line could tell.
constexpr double ShortestSlopeSpan = 4.0 * MoveBufferEntries;
} // namespace

TakeClock::TakeClock(double effectiveLoopMs) : loopMs_(effectiveLoopMs)
{
    if (!(effectiveLoopMs > 0)) throw std::invalid_argument("effective loop must be positive");
}

double TakeClock::Line::at(double move, double nominalMs) const
{
    const double n = move - double(firstMove);
    const double meanN = sumN / count, meanT = sumT / count;
    const double spread = sumNN / count - meanN * meanN;
    // Evenly spread edges over a span R have a variance of R^2 / 12.
    const double slope =
        12.0 * spread >= ShortestSlopeSpan * ShortestSlopeSpan ? (sumNT / count - meanN * meanT) / spread : nominalMs;
    return meanT + slope * (n - meanN);
}

void TakeClock::guessFirstTake(double atMs)
{
    lines_.assign(1, Line{0, 1, 0, atMs, 0, 0});
    guessed_ = true;
}

bool TakeClock::addEdge(int64_t move, double atMs)
{
    bool onLine = true;
    if (guessed_ || lines_.empty()) {
        lines_.clear();
        guessed_ = false;
    } else if (std::abs(takeMs(double(move)) - atMs) > 0.5 * loopMs_) {
        onLine = false;
    }
    if (lines_.empty() || !onLine) lines_.push_back(Line{move});
    Line& line = lines_.back();
    const double n = double(move - line.firstMove);
    ++line.count;
    line.sumN += n, line.sumT += atMs, line.sumNN += n * n, line.sumNT += n * atMs;
    lastEdgeMove_ = std::max(lastEdgeMove_, move);
    ++edges_;
    return onLine;
}

double TakeClock::takeMs(double move) const
{
    if (lines_.empty()) return 0.0;
    auto line = std::upper_bound(lines_.begin(), lines_.end(), move,
                                 [](double m, const Line& l) { return m < double(l.firstMove); });
    if (line != lines_.begin()) --line;
    return line->at(move, loopMs_);
}

} // namespace zephan::freqresp
