#pragma once
// One frequency of the closed position loop. The sweep measures the
// sensitivity S = E/R (following error over commanded position); the
// complementary sensitivity T = 1 - S (position over command) and the open
// loop L = T/S follow from it.
#include "freqresp/DelayPolynomial.h"

#include <vector>

namespace zephan::freqresp {

struct LoopPoint {
    double hz = 0.0;
    Complex sensitivity;        // S
    double relativeError = 0.0; // S's error bar over |S| (0: exact, a model's)

    static LoopPoint fromOpenLoop(double hz, Complex openLoop) { return {hz, 1.0 / (1.0 + openLoop)}; }
    Complex complementary() const { return 1.0 - sensitivity; }
    Complex openLoop() const { return (1.0 - sensitivity) / sensitivity; }
    // S's relative error carried to T (dT = -dS): |S| / |T| times it, which
    // is tenfold where |S| is near 1 and |T| near -20 dB.
    double complementaryRelativeError(double sRelativeError) const;
    // The same error carried to L = T / S: 1 / |T| times it (dL / L = -dS / (S T)).
    double openLoopRelativeError() const;
};

double decibels(double magnitude);
double degrees(Complex value);

// Frequencies from `fromHz` to `toHz`, `count` of them evenly on a log axis.
std::vector<double> logSpacedHz(double fromHz, double toHz, int count);

} // namespace zephan::freqresp
