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

    // The phase passes -180 (mod 360) where (phase + 180) / 360 changes its
    // whole part; the first such place above the crossover sets the margin.
    for (size_t i = crossover->index; i + 1 < phase.size(); ++i) {
        const double turnsHere = std::floor((phase[i] + 180.0) / 360.0);
        const double turnsNext = std::floor((phase[i + 1] + 180.0) / 360.0);
        if (turnsHere == turnsNext) continue;
        const double level = 360.0 * std::max(turnsHere, turnsNext) - 180.0;
        const double fraction = (level - phase[i]) / (phase[i + 1] - phase[i]);
        const double at = hz[i] * std::pow(hz[i + 1] / hz[i], fraction);
        if (at <= crossover->hz) continue;
        figures.phaseCrossoverHz = at;
        figures.gainMarginDb = -(loopDb[i] + fraction * (loopDb[i + 1] - loopDb[i]));
        break;
    }
    return figures;
}

} // namespace zephan::freqresp
