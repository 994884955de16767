#include "freqresp/LoopFigures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zephan::freqresp {

namespace {

constexpr double HalfPowerDb = -3.0103;

// Where a curve sampled at `hz` passes `level` going the given way,
// interpolated on the log frequency axis; also the fraction between the two
// points, for other curves at that place.
struct Crossing {
    size_t index; // between index and index + 1
    double fraction;
    double hz;
};

std::optional<Crossing> firstCrossing(const std::vector<double>& hz, const std::vector<double>& y, double level,
                                      bool falling, size_t from = 0)
{
    for (size_t i = from; i + 1 < y.size(); ++i) {
        const bool passes = falling ? (y[i] >= level && y[i + 1] < level) : (y[i] <= level && y[i + 1] > level);
        if (!passes) continue;
        const double fraction = (level - y[i]) / (y[i + 1] - y[i]);
        return Crossing{i, fraction, hz[i] * std::pow(hz[i + 1] / hz[i], fraction)};
    }
    return std::nullopt;
}

double between(const std::vector<double>& y, const Crossing& c)
{
    return y[c.index] + c.fraction * (y[c.index + 1] - y[c.index]);
}

std::vector<double> unwrappedDegrees(const std::vector<Complex>& values)
{
    std::vector<double> phase;
    phase.reserve(values.size());
    for (const Complex& v : values) {
        double p = degrees(v);
        if (!phase.empty()) p += 360.0 * std::round((phase.back() - p) / 360.0);
        phase.push_back(p);
    }
    return phase;
}

// The largest |S| with a parabola through it and its neighbours on the log
// axis, so a peak between two points is not cut to the higher of them.
PeakSensitivity peakOf(const std::vector<double>& hz, const std::vector<double>& db)
{
    const size_t i = size_t(std::max_element(db.begin(), db.end()) - db.begin());
    if (i == 0 || i + 1 == db.size()) return {hz[i], db[i]};
    const double x0 = std::log(hz[i - 1]), x1 = std::log(hz[i]), x2 = std::log(hz[i + 1]);
    // Parabola through the three points (Newton form).
    const double d01 = (db[i] - db[i - 1]) / (x1 - x0);
    const double d12 = (db[i + 1] - db[i]) / (x2 - x1);
    const double curvature = (d12 - d01) / (x2 - x0);
    if (!(curvature < 0)) return {hz[i], db[i]};
    const double top = std::clamp(0.5 * (x0 + x1) - d01 / (2.0 * curvature), x0, x2);
    const double value = db[i - 1] + d01 * (top - x0) + curvature * (top - x0) * (top - x1);
    return {std::exp(top), value};
}

// The phase of L and |L| in dB each point's error bar may move: L's relative
// error e turns its phase by up to asin(e) and its magnitude by up to
// 20 log10(1 + e).
double phaseBarDeg(const LoopPoint& p)
{
    const double e = p.openLoopRelativeError();
    return e >= 1.0 ? 180.0 : std::asin(e) * 180.0 / std::numbers::pi;
}

double magnitudeBarDb(const LoopPoint& p) { return decibels(1.0 + p.openLoopRelativeError()); }

// The gain margin above the crossover. The phase passes -180 (mod 360)
// where it leaves the band between the -180 lines below and above its value
// at the crossover. A point only counts as past that line when its error bar
// keeps it there, and one not sure either way ends the reading: near the top
// of a sweep, where |T| is small, T's error magnifies L's by 1 / |T| (tens of
// degrees at |T| of -28 dB), and a noisy top point would otherwise decide
// whether a crossing between the last two points is seen at all. Where
// the crossing is not read, the margin is bounded by the points from the
// last one surely short of the line on.
void readGainMargin(LoopFigures& figures, const Crossing& crossover, const std::vector<double>& hz,
                    const std::vector<double>& phase, const std::vector<double>& loopDb,
                    const std::vector<LoopPoint>& points)
{
    const double below = 360.0 * std::floor((between(phase, crossover) + 180.0) / 360.0) - 180.0;
    const double above = below + 360.0;
    auto bound = [&](size_t from, size_t to) { // points from..to, from the crossover on
        double highestDb = from <= crossover.index ? 0.0 : -INFINITY;
        const double fromHz = from <= crossover.index ? *figures.crossoverHz : hz[from];
        for (size_t k = std::max(from, crossover.index + 1); k <= to; ++k)
            highestDb = std::max(highestDb, loopDb[k] + magnitudeBarDb(points[k]));
        figures.gainMarginBound = GainMarginBound{fromHz, -highestDb};
    };
    for (size_t j = crossover.index + 1; j < phase.size(); ++j) {
        const double bar = phaseBarDeg(points[j]);
        const bool maybePast = phase[j] - bar <= below || phase[j] + bar >= above;
        if (!maybePast) continue;
        const bool surelyPast = phase[j] + bar < below || phase[j] - bar > above;
        const double level = phase[j] < below + 180.0 ? below : above;
        const double fraction = (level - phase[j - 1]) / (phase[j] - phase[j - 1]);
        const double at = hz[j - 1] * std::pow(hz[j] / hz[j - 1], fraction);
        if (surelyPast && at > *figures.crossoverHz && std::isfinite(at)) {
            figures.phaseCrossoverHz = at;
            figures.gainMarginDb = -(loopDb[j - 1] + fraction * (loopDb[j] - loopDb[j - 1]));
            return;
        }
        // Open where between j - 1 and the first point surely past it lies.
        size_t last = j;
        while (last + 1 < phase.size() &&
               !(phase[last] + phaseBarDeg(points[last]) < below || phase[last] - phaseBarDeg(points[last]) > above))
            ++last;
        bound(j - 1, last);
        return;
    }
    bound(phase.size() - 1, phase.size() - 1);
}

} // namespace

LoopFigures loopFigures(const std::vector<LoopPoint>& points)
{
    LoopFigures figures;
    if (points.empty()) return figures;
    // The gain search calls this thousands of times: one allocation per curve.
    std::vector<double> hz, loopDb, tDb, sDb;
    std::vector<Complex> loop;
    for (auto* curve : {&hz, &loopDb, &tDb, &sDb}) curve->reserve(points.size());
    loop.reserve(points.size());
    for (const LoopPoint& p : points) {
        hz.push_back(p.hz);
        loop.push_back(p.openLoop());
        tDb.push_back(decibels(std::abs(p.complementary())));
        sDb.push_back(decibels(std::abs(p.sensitivity)));
        loopDb.push_back(tDb.back() - sDb.back()); // |L| = |T| / |S|
    }
    const std::vector<double> phase = unwrappedDegrees(loop);

    if (auto c = firstCrossing(hz, tDb, HalfPowerDb, true)) figures.bandwidthHz = c->hz;
    figures.peakSensitivity = peakOf(hz, sDb);

    const auto crossover = firstCrossing(hz, loopDb, 0.0, true);
    if (!crossover) return figures;
    figures.crossoverHz = crossover->hz;
    const double margin = std::fmod(between(phase, *crossover) + 180.0, 360.0);
    figures.phaseMarginDeg = margin > 180.0 ? margin - 360.0 : margin <= -180.0 ? margin + 360.0 : margin;

    readGainMargin(figures, *crossover, hz, phase, loopDb, points);
    return figures;
}

} // namespace zephan::freqresp
