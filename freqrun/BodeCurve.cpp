/*
 * Turns a sweep into the columns a Bode plot draws, one entry per measured point in the sweep's
 * order. bodeCurve starts from a point's sensitivity; valueOf and relativeErrorOf derive the
 * wanted quantity and its error from that. Each phase is unwrapped against the one before, so
 * neighbouring points must be neighbours in frequency.
 */
#include "freqrun/BodeCurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zephan {

namespace {

using freqresp::Complex;

constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;

Complex valueOf(const freqresp::LoopPoint& p, LoopQuantity q)
{
    switch (q) {
    case LoopQuantity::T:
        return p.complementary();
    case LoopQuantity::S:
        return p.sensitivity;
    case LoopQuantity::L:
        return p.openLoop();
    }
    return p.sensitivity;
}

// S's relative error carried to T = 1 - S and L = 1/S - 1
// (dL / L = -(dS / S) / T).
double relativeErrorOf(const freqresp::LoopPoint& p, double sRelativeError, LoopQuantity q)
{
    const double t = std::abs(p.complementary());
    switch (q) {
    case LoopQuantity::T:
        return p.complementaryRelativeError(sRelativeError);
    case LoopQuantity::S:
        return sRelativeError;
    case LoopQuantity::L:
        // With T at zero the error has no bound; bodeCurve then cuts both dB bars at OpenBarDb.
        return t > 0 ? sRelativeError / t : INFINITY;
    }
    return sRelativeError;
}

} // namespace

std::string_view quantityName(LoopQuantity q)
{
    constexpr std::array<std::string_view, 3> names = {"T", "S", "L"};
    // Indexed by the enum's value: the names must keep the order of LoopQuantity.
    return names[size_t(q)];
}

std::string_view quantityMeaning(LoopQuantity q)
{
    constexpr std::array<std::string_view, 3> meanings = {"T = position / command", "S = error / command",
                                                          "L = open loop"};
    return meanings[size_t(q)];
}

BodeCurve bodeCurve(const freqresp::SweepResult& sweep, LoopQuantity q)
{
    BodeCurve c;
    for (const freqresp::SweepPoint& point : sweep.points) {
        const freqresp::LoopPoint p{point.plan.hz, point.estimate.sensitivity};
        const Complex v = valueOf(p, q);
        double deg = std::arg(v) * DegreesPerRadian;
        // Whole turns are taken off until the phase lies within 180 degrees of the last one: after
        // -170, a 175 becomes -185.
        if (!c.deg.empty()) deg -= 360.0 * std::round((deg - c.deg.back()) / 360.0);
        const double r = relativeErrorOf(p, point.estimate.relativeError, q);
        c.hz.push_back(p.hz);
        c.db.push_back(freqresp::decibels(std::abs(v)));
        c.deg.push_back(deg);
        // A relative error of 0.5 gives 3.5 dB above but 6.0 dB below; from 1 on, 1 - r has no
        // logarithm and the lower bar is open.
        c.dbAbove.push_back(std::min(freqresp::decibels(1.0 + r), OpenBarDb));
        c.dbBelow.push_back(r < 1.0 ? std::min(-freqresp::decibels(1.0 - r), OpenBarDb) : OpenBarDb);
        // An error circle of radius r around 1 spans asin(r) either side seen from zero: 0.5 gives
        // 30 degrees. The cap at 1 keeps asin defined.
        c.degSpread.push_back(std::asin(std::min(r, 1.0)) * DegreesPerRadian);
        c.atTravelLimit.push_back(point.atTravelLimit);
        c.currentMarked.push_back(point.currentHeld || point.overCurrent);
    }
    return c;
}

} // namespace zephan
