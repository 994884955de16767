#pragma once
// The sensitivity at one frequency from the following error read between
// feeds. The reads come at uneven times; each is fitted, as is the
// commanded position the drive held at the same times, by least squares on
// a constant and sine/cosine pairs at f, 2f, 3f and at the move rate's
// first and second images of f (1/Teff +- f, 2/Teff +- f), so harmonics and
// the interpolation's images do not leak into f. S is the ratio of the two fits' phasors at f.
#include "drive/BoardWiring.h"
#include "drive/DriveRegisterMap.h"
#include "freqresp/CommandedPosition.h"
#include "freqresp/LoopPoint.h"

#include <cstdint>
#include <vector>

namespace zephan::freqresp {

// A read is timed by its frame's middle, as the status frames that time the
// takes are (freqresp/SweepRunner.cpp). A drive loads the status byte as a
// frame begins and a read's answer once the command byte is in: in the
// 8-bit status frame and in the 24-bit read of the following error alike,
// that lies half a command byte before the middle. So the error and the
// commanded position rebuilt from the takes stand on one clock, whatever
// the calls cost on either side of their frames.
struct ErrorRead {
    double startMs = 0.0;
    double endMs = 0.0;
    int32_t counts = 0;
    double midMs() const { return 0.5 * (startMs + endMs); }
};
static_assert((CommandBits + int(registerWidth(RegFollowingError))) / 2 - CommandBits == CommandBits / 2,
              "a read's answer and a status byte must lie equally far before their frames' middles");

// A read slower than this many times the median was held up (by the
// machine, not the link) and its time is unsure: it is left out.
inline constexpr double SlowReadFactor = 1.5;

struct PointEstimate {
    double hz = 0.0;
    Complex sensitivity;         // S = E / R
    Complex errorPhasor;         // E at f, counts (cosine minus j sine part)
    Complex commandPhasor;       // R at f, counts
    double residualCounts = 0.0; // RMS of what the error fit leaves
    // Standard error of S relative to |S|, from the fits' residuals: the
    // point's error bar (the magnitude within 20 log10(1 +- it) dB, the
    // phase within asin of it).
    double relativeError = 0.0;
    // Share of the error's variance the fit explains: what the sine at f
    // makes of it through the loop, its harmonics and images (a coherence).
    double coherence = 0.0;
    int readsUsed = 0;
    int readsDropped = 0;

    // The axis stood still through the window (the error followed the
    // command count for count: T is nothing but rounding), or the error
    // did not move (S likewise): no figure in decibels to give.
    bool withoutSignal() const;
    bool operator==(const PointEstimate&) const = default;
};

// Far below what a single count's flicker in a window makes of a phasor,
// far above what rounding leaves of a phasor that is zero.
inline constexpr double NoSignalCounts = 1e-3;

// Fits the reads whose middle lies in [fromMs, toMs). Throws
// std::runtime_error when too few remain for the fit.
PointEstimate estimatePoint(double hz, const std::vector<ErrorRead>& reads, double fromMs, double toMs,
                            const CommandedPosition& command, double effectiveLoopMs);

} // namespace zephan::freqresp
