#pragma once
// The plant from winding voltage to encoder counts, K / (s (s + a)), as the
// drive sees it: the voltage held over each servo loop (zero-order hold)
// and a delay of whole servo loops before it acts.
#include "freqresp/DelayPolynomial.h"

namespace zephan::freqresp {

struct PlantModel {
    double gain = 0.0;  // K, counts per volt per second squared
    double pole = 0.0;  // a, 1/s (0: a double integrator)
    int delayLoops = 0; // servo loops between the read and the voltage
    double servoPeriodS = 0.0;

    DelayFraction transfer() const;
    Complex at(double hz) const { return transfer().at(hz, servoPeriodS); }
};

} // namespace zephan::freqresp
