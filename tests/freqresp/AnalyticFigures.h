/*
 * Scans the open loop on a fine logarithmic grid from fromHz to just under half the servo rate and
 * refines each sign change it uses by bisection. The crossover comes first, because the phase
 * margin is read at it and the gain margin is searched from it upwards; without a crossover both
 * stay empty. Peak sensitivity is the largest grid value, not refined.
 */
#pragma once
// A loop's figures straight from its closed-form open loop L(f), by fine
// scans and bisection: the values the program's read-outs must match.
#include "KnownLoop.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

namespace zephan::freqresp::testing {

struct Figures {
    std::optional<double> crossoverHz, phaseMarginDeg, gainMarginDb, bandwidthHz;
    double peakSensitivityDb = -1e9;
};

// Needs 0 < lo < hi and a sign change of g between them; the geometric mean halves the interval on
// the logarithmic scale of the grid.
inline double bisect(const std::function<double(double)>& g, double lo, double hi)
{
    for (int i = 0; i < 100; ++i) {
        const double mid = std::sqrt(lo * hi);
        ((g(lo) > 0) == (g(mid) > 0) ? lo : hi) = mid;
    }
    return std::sqrt(lo * hi);
}

inline Figures analyticFigures(const KnownLoop& loop, double fromHz = 0.5)
{
    const auto L = [&](double f) { return loop.open(f); };
    // For a servo period of 1 ms this is 499.9 Hz.
    const double top = 0.4999 / loop.servoS;
    const int n = 20000;
    auto hzAt = [&](int i) { return fromHz * std::pow(top / fromHz, double(i) / n); };
    Figures out;
    const auto cross = [&](const std::function<double(double)>& g, double from) -> std::optional<double> {
        for (int i = 0; i < n; ++i) {
            const double a = hzAt(i), b = hzAt(i + 1);
            if (a >= from && (g(a) > 0) != (g(b) > 0)) return bisect(g, a, b);
        }
        return std::nullopt;
    };
    out.crossoverHz = cross([&](double f) { return std::abs(L(f)) - 1.0; }, fromHz);
    out.bandwidthHz = cross([&](double f) { return std::abs(L(f) / (1.0 + L(f))) - std::sqrt(0.5); }, fromHz);
    if (out.crossoverHz) {
        out.phaseMarginDeg = 180.0 + std::arg(L(*out.crossoverHz)) * 180.0 / std::numbers::pi;
        // Above the crossover L crosses the negative real axis where Im L
        // changes sign with Re L < 0.
        for (int i = 0; i < n; ++i) {
            const double a = hzAt(i), b = hzAt(i + 1);
            if (a < *out.crossoverHz || (L(a).imag() > 0) == (L(b).imag() > 0)) continue;
            const double f = bisect([&](double x) { return L(x).imag(); }, a, b);
            // Im L also changes sign on the positive real axis, which says nothing about gain
            // margin. At a real crossing of -0.5 the margin is 6.02 dB.
            if (L(f).real() >= 0) continue;
            out.gainMarginDb = -20.0 * std::log10(std::abs(L(f)));
            break;
        }
    }
    for (int i = 0; i <= n; ++i)
        out.peakSensitivityDb = std::max(out.peakSensitivityDb, -20.0 * std::log10(std::abs(1.0 + L(hzAt(i)))));
    return out;
}

} // namespace zephan::freqresp::testing
