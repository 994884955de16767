#pragma once
// The plant the gain search checks gains on, and the room it keeps for what
// the fit misses. On a log grid up to just below the servo loop's Nyquist
// frequency:
// - the plant: the fitted model, corrected by the measured plant where a
//   point departs from the model by more than twice its error bar (by the
//   excess), the correction interpolated between the points on the log
//   frequency axis, so a resonance two points show is seen between them;
// - its uncertainty, how far the true plant may lie from it (relative):
//   the model's misfit, twice the error bar of the points around, more
//   where the correction changes steeply between two points (the shape
//   between them is a guess), and growing with each octave beyond the
//   points the data vouch for (error bar within InformativeError).
// The search keeps each limit on L = C P with this uncertainty on P: the
// margins of safety.
#include "freqresp/LoopUnderDesign.h"

#include <string>
#include <vector>

namespace zephan::freqresp {

// A point whose plant is known worse than this (relative) says little of
// it: near the top of a sweep, where |T| is small, T's error magnifies P's.
inline constexpr double InformativeError = 0.15;
// The least uncertainty kept anywhere: the bench's own departures from a
// linear loop (friction, the encoder's counts) at the sweep's amplitudes.
inline constexpr double LeastUncertainty = 0.02;
// The uncertainty added per octave beyond the points the data vouch for.
inline constexpr double UncertaintyPerOctaveBeyond = 0.1;

struct DesignPlant {
    std::vector<double> hz;
    std::vector<Complex> plant;      // counts per volt
    std::vector<double> uncertainty; // relative, at each frequency
    // The points the data vouch for; both 0 on the model alone. Measured
    // points of which none vouches leave the plant unknown (uncertainty 1).
    double vouchedFromHz = 0.0;
    double vouchedToHz = 0.0;
    bool noPointVouches = false;
    // The median departure of the well-measured points from the model, and
    // the largest one beyond a point's error bars (|ln(measured / model)|).
    double misfit = 0.0;
    double largestDeparture = 0.0;
    double largestDepartureHz = 0.0;
    double uncertaintyAt(double hz) const; // interpolated on the grid
};

DesignPlant designPlant(const LoopUnderDesign& loop);

// What the measured plant shows that may keep gains from the limits: a
// resonance (a departure from the model beyond the error bars), or a model
// that misses the plant throughout; empty when neither.
std::string plantDoubt(const DesignPlant& plant);

} // namespace zephan::freqresp
