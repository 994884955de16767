#pragma once
// A polynomial in the unit delay z^-1 (coefficient k multiplies z^-k): the
// one form the drive's control law, the plant model and the closed loop
// share, for their frequency response, their time response and their poles.
#include <complex>
#include <vector>

namespace zephan::freqresp {

using Complex = std::complex<double>;

struct DelayPolynomial {
    std::vector<double> coefficients; // of z^0, z^-1, z^-2, ...

    // The value at z = exp(j 2 pi hz periodS).
    Complex at(double hz, double periodS) const;
    DelayPolynomial operator*(const DelayPolynomial& other) const;
    DelayPolynomial operator+(const DelayPolynomial& other) const;
    DelayPolynomial scaled(double factor) const;
    // True when every root in z lies strictly inside the unit circle; the
    // coefficient of z^0 must not be 0.
    bool rootsInsideUnitCircle() const;
};

// A discrete transfer function: numerator over denominator, both in z^-1.
struct DelayFraction {
    DelayPolynomial numerator;
    DelayPolynomial denominator;

    Complex at(double hz, double periodS) const { return numerator.at(hz, periodS) / denominator.at(hz, periodS); }
    // Runs `input` through the difference equation, from rest.
    std::vector<double> filter(const std::vector<double>& input) const;
};

} // namespace zephan::freqresp
