#pragma once
// The position loop's sensitivity S(f) = E/R, the following error over the
// commanded position for a sine of frequency f: once from the bench's linear
// model, once measured tick by tick in the bench itself, so that tests can
// hold the two (and later the program's measurement) against each other.
// What the linear model leaves out: MODEL.md.
#include <complex>
#include <cstdint>
#include <vector>

#include "drivesim/DriveParameters.h"
#include "drivesim/Plant.h"

namespace drivesim {

// An axis as the loop sees it: the drive's model (for its rated supply),
// its parameters (Kp, Ki, Kd, Kd index, loop period in the mode register)
// and its plant.
struct LoopSetup {
    int32_t model = 6301;
    DriveParameters parameters = DriveParameters::factoryDefaults();
    Plant plant;
};

// S at each frequency (Hz) from the linear model: inertia, viscous friction,
// back-EMF over the winding resistance and the coupling, sampled with a hold
// at the servo period, and the PID law as the servo loop computes it, whose
// output acts from the next loop's position on.
std::vector<std::complex<double>> linearSensitivity(const LoopSetup& setup, const std::vector<double>& hz);

// S at `hz` as the bench produces it: a sine of `amplitude` counts fed as the
// commanded position into the servo loop, loop by loop on a virtual clock,
// in whole counts; after the start has died away, the error's and the fed
// command's fundamentals fitted over whole periods, averaged over sines
// shifted by shares of a loop (the loops meet them at other phases).
// `currentLimited` tells that the current met its limit while fitting: the
// loop was not linear then. A frequency or amplitude that is not above 0
// gives NaN.
struct MeasuredResponse {
    std::complex<double> s;
    bool currentLimited = false;
};
MeasuredResponse measuredSensitivity(const LoopSetup& setup, double hz, double amplitude);

} // namespace drivesim
