#include "freqresp/DelayPolynomial.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace zephan::freqresp {

Complex DelayPolynomial::at(double hz, double periodS) const
{
    const Complex delay = std::polar(1.0, -2.0 * std::numbers::pi * hz * periodS);
    Complex sum = 0.0;
    for (auto c = coefficients.rbegin(); c != coefficients.rend(); ++c) sum = sum * delay + *c;
    return sum;
}

DelayPolynomial DelayPolynomial::operator*(const DelayPolynomial& other) const
{
    if (coefficients.empty() || other.coefficients.empty()) return {};
    std::vector<double> product(coefficients.size() + other.coefficients.size() - 1, 0.0);
    for (size_t i = 0; i < coefficients.size(); ++i)
        for (size_t k = 0; k < other.coefficients.size(); ++k)
            product[i + k] += coefficients[i] * other.coefficients[k];
    return {product};
}

DelayPolynomial DelayPolynomial::operator+(const DelayPolynomial& other) const
{
    std::vector<double> sum(std::max(coefficients.size(), other.coefficients.size()), 0.0);
    for (size_t i = 0; i < coefficients.size(); ++i) sum[i] += coefficients[i];
    for (size_t i = 0; i < other.coefficients.size(); ++i) sum[i] += other.coefficients[i];
    return {sum};
}

DelayPolynomial DelayPolynomial::scaled(double factor) const
{
    DelayPolynomial out = *this;
    for (double& c : out.coefficients) c *= factor;
    return out;
}

// The roots in z of sum c_k z^-k are those of sum c_k z^(N-k). The step-down
// (Schur-Cohn) recursion peels one reflection coefficient off per degree;
// every root lies inside the unit circle exactly when each has a magnitude
// below 1. Quadratic in the degree, where an eigen solver of the companion
// matrix is cubic and dominated the gain search.
bool DelayPolynomial::rootsInsideUnitCircle() const
{
    size_t order = coefficients.size();
    while (order > 1 && coefficients[order - 1] == 0.0) --order;
    if (order == 0 || coefficients[0] == 0.0) throw std::invalid_argument("polynomial without a z^0 term");
    // `a` holds the polynomial of degree n in its first n + 1 entries; each
    // step writes the one of degree n - 1 into `lower`, and the two swap.
    std::vector<double> a(coefficients.begin(), coefficients.begin() + std::ptrdiff_t(order)), lower(order);
    for (double& c : a) c /= coefficients[0];
    for (size_t n = order - 1; n > 0; --n) {
        const double k = a[n];
        if (!(std::abs(k) < 1.0)) return false;
        lower[0] = 1.0;
        for (size_t i = 1; i < n; ++i) lower[i] = (a[i] - k * a[n - i]) / (1.0 - k * k);
        a.swap(lower);
    }
    return true;
}

std::vector<double> DelayFraction::filter(const std::vector<double>& input) const
{
    const auto& b = numerator.coefficients;
    const auto& a = denominator.coefficients;
    if (a.empty() || a[0] == 0.0) throw std::invalid_argument("denominator without a z^0 term");
    std::vector<double> out(input.size(), 0.0);
    for (size_t n = 0; n < input.size(); ++n) {
        double sum = 0.0;
        for (size_t k = 0; k < b.size() && k <= n; ++k) sum += b[k] * input[n - k];
        for (size_t k = 1; k < a.size() && k <= n; ++k) sum -= a[k] * out[n - k];
        out[n] = sum / a[0];
    }
    return out;
}

} // namespace zephan::freqresp
