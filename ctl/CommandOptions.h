#pragma once
// The number options of the commands, each with its range: the command
// table gives them to the help, the commands read their values through them.
#include "ctl/Arguments.h"
#include "freqresp/SweepSettings.h"
#include "freqrun/GainProposal.h"
#include "steptest/StepRunRules.h"

#include <cstdint>
#include <limits>

namespace zephan::ctl {

// A move is saturated to this on the wire: a larger step per loop would
// write less than the figures claim.
inline constexpr int64_t MaxStepsPerLoop = 32767;
inline constexpr int64_t MaxCycles = std::numeric_limits<int32_t>::max();

inline const NumberOption StepSize{"size", "S", "the step, in steps: {range}, not 0", -MaxStepMagnitude,
                                   MaxStepMagnitude};
inline const NumberOption StepSamples{
    "samples", "N", "samples to take: {range} (default {default})", 1, MaxSampleCount, false, "1000"};

// A negative count runs a sine without end: only with --forever (see
// ProfileCommand.cpp), so the range here is the one without it.
inline const NumberOption ProfileCycles{
    "cycles",
    "N",
    "number of cycles: {range} (default {default}); a sine without end: a negative N with --forever",
    0,
    double(MaxCycles),
    false,
    "1000"};
inline const NumberOption ProfileSteps{
    "steps", "S", "steps per loop: {range} (default {default})", -MaxStepsPerLoop, MaxStepsPerLoop, false, "20"};
inline const NumberOption ProfileAccel{
    "accel", "A", "acceleration per loop, trap only: {range} (default {default})", 0, MaxStepsPerLoop, true, "0.5"};
inline const NumberOption ProfileStallLimit{
    "stall-limit",
    "MS",
    "end the run (status 1) when no move could be written for MS: {range} (default {default})",
    1,
    3600000,
    false,
    "2000"};

// The highest top frequency of any sweep: the one at the shortest loop.
inline constexpr double HighestSweepHz = freqresp::moveRateHalfHz(freqresp::ShortestSweepLoopMs);

inline const NumberOption SweepFrom{
    "from", "HZ", "the lowest frequency: {range} Hz (default {default})", 0.01, HighestSweepHz, true, "1"};
inline const NumberOption SweepTo{"to",
                                  "HZ",
                                  "the highest frequency: {range} Hz and below half the move rate (500 Hz over the "
                                  "effective loop in ms) (default {default})",
                                  0.01,
                                  HighestSweepHz,
                                  true,
                                  "100"};
inline const NumberOption SweepPointsPerDecade{"points-per-decade",
                                               "N",
                                               "points a decade: {range} (default {default})",
                                               1,
                                               freqresp::MaxPointsPerDecade,
                                               false,
                                               "5"};
inline const NumberOption SweepTravel{
    "travel", "STEPS", "the largest amplitude of the sine, in steps: {range} (default {default})", 1, 32767,
    true,     "1000"};
inline const NumberOption SweepLoopMs{"loop-ms",
                                      "MS",
                                      "the effective loop for the sweep: {range} ms (default: the drive's, or the "
                                      "nearest within {range} ms); the interpolation is put back after",
                                      freqresp::ShortestSweepLoopMs,
                                      freqresp::LongestSweepLoopMs,
                                      true};
// Without it, the preset's (medium: 55).
inline const NumberOption SuggestPhaseMargin{"phase-margin",
                                             "DEG",
                                             "the least phase margin: {range} degrees (default the preset's)",
                                             LowestPhaseMarginDeg,
                                             HighestPhaseMarginDeg,
                                             true};

} // namespace zephan::ctl
