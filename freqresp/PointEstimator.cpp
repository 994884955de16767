/*
 * Turns one window of timed error reads into S at one frequency, with an error bar. Held-up reads
 * are dropped first; the rest set the rows of a single design matrix, against which both the read
 * error and the command at the same instants are solved. The ratio of the two phasors gives S, and
 * the residuals of the two fits give its error bar and coherence.
 */
#include "freqresp/PointEstimator.h"

#include "freqresp/Median.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace zephan::freqresp {

namespace {

// Fewer reads than this many per fitted term leave the fit to the noise.
constexpr int ReadsPerTerm = 3;
constexpr double QuantisationVariance = 1.0 / 12.0;

// f first (its pair sits in columns 1 and 2), then the others that the
// window can tell apart from those already in: two frequencies closer than
// half a cycle over the window would share their columns.
std::vector<double> fitFrequencies(double hz, double windowS, double effectiveLoopS)
{
    const double moveRate = 1.0 / effectiveLoopS;
    const double resolution = 0.5 / windowS;
    std::vector<double> kept = {hz};
    for (double f : {2 * hz, 3 * hz, moveRate - hz, moveRate + hz, 2 * moveRate - hz, 2 * moveRate + hz}) {
        // The first test also rejects negative images and those too slow to tell from the
        // constant. With f = 250 Hz and a move rate of 500 Hz, the image 500 - 250 lands on f and
        // is skipped.
        const bool apart = f > resolution && std::all_of(kept.begin(), kept.end(),
                                                         [&](double k) { return std::abs(f - k) > resolution; });
        if (apart) kept.push_back(f);
    }
    return kept;
}

std::vector<ErrorRead> timelyReads(const std::vector<ErrorRead>& reads, double fromMs, double toMs, int& dropped)
{
    std::vector<ErrorRead> inWindow;
    for (const ErrorRead& r : reads)
        if (r.midMs() >= fromMs && r.midMs() < toMs) inWindow.push_back(r);
    dropped = 0;
    if (inWindow.empty()) return inWindow;
    std::vector<double> durations;
    for (const ErrorRead& r : inWindow) durations.push_back(r.endMs - r.startMs);
    // The median comes from this window's reads alone: durations of 1, 1, 1 and 2 ms give a limit
    // of 1.5 ms, and the last read goes.
    const double limit = SlowReadFactor * medianOf(durations);
    const size_t before = inWindow.size();
    std::erase_if(inWindow, [&](const ErrorRead& r) { return r.endMs - r.startMs > limit; });
    dropped = int(before - inWindow.size());
    return inWindow;
}

} // namespace

PointEstimate estimatePoint(double hz, const std::vector<ErrorRead>& reads, double fromMs, double toMs,
                            const CommandedPosition& command, double effectiveLoopMs)
{
    if (!(hz > 0) || !(toMs > fromMs)) throw std::invalid_argument("a point needs a frequency and a window");
    PointEstimate out;
    out.hz = hz;
    const std::vector<ErrorRead> used = timelyReads(reads, fromMs, toMs, out.readsDropped);
    const std::vector<double> freqs = fitFrequencies(hz, (toMs - fromMs) * 1e-3, effectiveLoopMs * 1e-3);
    const int terms = 1 + 2 * int(freqs.size());
    const int n = int(used.size());
    // With all seven frequencies kept there are 15 terms, so at least 45 reads are needed.
    if (n < ReadsPerTerm * terms)
        throw std::runtime_error("too few timely reads at " + std::to_string(hz) + " Hz: " + std::to_string(n) +
                                 " for a fit of " + std::to_string(terms) + " terms");

    Eigen::MatrixXd design(n, terms);
    Eigen::VectorXd error(n), commanded(n);
    for (int i = 0; i < n; ++i) {
        // Both fits count time from the window's start, so the phase this origin adds cancels in
        // their ratio.
        const double t = (used[size_t(i)].midMs() - fromMs) * 1e-3;
        design(i, 0) = 1.0;
        for (size_t k = 0; k < freqs.size(); ++k) {
            const double angle = 2.0 * std::numbers::pi * freqs[k] * t;
            design(i, 1 + 2 * int(k)) = std::cos(angle);
            design(i, 2 + 2 * int(k)) = std::sin(angle);
        }
        error(i) = used[size_t(i)].counts;
        commanded(i) = command.at(used[size_t(i)].midMs());
    }
    const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(design);
    // Enough reads may still fall at times where two columns coincide, which would leave the
    // coefficients undetermined.
    if (qr.rank() < terms)
        throw std::runtime_error("the reads at " + std::to_string(hz) + " Hz cannot tell the terms apart");
    const Eigen::VectorXd e = qr.solve(error);
    const Eigen::VectorXd r = qr.solve(commanded);

    // a cos(wt) + b sin(wt) is the real part of (a - jb) e^(jwt), hence the minus on the sine
    // coefficient.
    out.errorPhasor = Complex(e(1), -e(2));
    out.commandPhasor = Complex(r(1), -r(2));
    if (std::abs(out.commandPhasor) == 0.0)
        throw std::runtime_error("no commanded motion at " + std::to_string(hz) + " Hz");
    out.sensitivity = out.errorPhasor / out.commandPhasor;
    out.readsUsed = n;

    // The read count check above keeps this at twice the number of terms or more, so the divisions
    // below are sound.
    const double dof = double(n - terms);
    // A read is a whole count: its rounding is the least noise it carries.
    const double errorVariance = std::max(QuantisationVariance, (error - design * e).squaredNorm() / dof);
    const double commandVariance = (commanded - design * r).squaredNorm() / dof;
    out.residualCounts = std::sqrt(errorVariance);
    // Variance of the f pair's coefficients per unit noise: from (X'X)^-1.
    const Eigen::MatrixXd normalInverse =
        (design.transpose() * design).ldlt().solve(Eigen::MatrixXd::Identity(terms, terms));
    // Columns 1 and 2 belong to f because fitFrequencies puts it first. For 100 evenly spread
    // reads each entry is about 2/100, so the sum is near 0.04; at the rounding variance of 1/12
    // that is about 0.06 counts, or 0.6 % of a 10 count phasor.
    const double pairScale = normalInverse(1, 1) + normalInverse(2, 2);
    const double errorRel = std::sqrt(errorVariance * pairScale) / std::max(std::abs(out.errorPhasor), 1e-12);
    const double commandRel = std::sqrt(commandVariance * pairScale) / std::abs(out.commandPhasor);
    out.relativeError = std::hypot(errorRel, commandRel);

    const double total = (error.array() - error.mean()).square().sum();
    // A constant error has no variance to explain and gives 0; the clamp covers small movements
    // where the rounding floor exceeds the total.
    out.coherence = total > 0 ? std::max(0.0, 1.0 - errorVariance * dof / total) : 0.0;
    return out;
}

bool PointEstimate::withoutSignal() const
{
    // The second difference is the numerator of T = (R - E) / R, so it vanishes when the axis
    // stands still.
    return std::abs(errorPhasor) < NoSignalCounts || std::abs(commandPhasor - errorPhasor) < NoSignalCounts;
}

} // namespace zephan::freqresp
