#pragma once
// The drive's position loop as a discrete transfer function from following
// error (counts) to winding voltage: per servo loop
//   u = (Kp e + Ki I + Kd (e(k) - e(k-n))) / full scale x supply,
//   I(k) = I(k-1) + e(k),  n = Kd index + 1.
// Linear: the output clamp and the integral's bound are left out.
#include "freqresp/DelayPolynomial.h"

#include <cstdint>

namespace zephan::freqresp {

struct DriveGains {
    int32_t kp = 0;
    int32_t ki = 0;
    int32_t kd = 0;
    int32_t kdIndex = 0;
    bool operator==(const DriveGains&) const = default;
};

// The drive's loop timing as register 21 sets it.
struct LoopTiming {
    double servoPeriodS = 0.0;
    int interpolPoints = 1;

    static LoopTiming fromModeRegister(int32_t reg21);
    double effectiveLoopS() const { return servoPeriodS * interpolPoints; }
    double nyquistHz() const { return 0.5 / servoPeriodS; }
    bool operator==(const LoopTiming&) const = default;
};

class ControlLaw {
public:
    ControlLaw(const DriveGains& gains, double servoPeriodS, double supplyVolts);

    const DriveGains& gains() const { return gains_; }
    double servoPeriodS() const { return periodS_; }
    double supplyVolts() const { return supplyVolts_; }
    // Volts per count of error.
    const DelayFraction& transfer() const { return transfer_; }
    Complex at(double hz) const { return transfer_.at(hz, periodS_); }
    // The largest gain the law gives an error that changes from loop to
    // loop (encoder noise), as a fraction of the supply per count:
    // (|Kp| + 2 |Kd|) / full scale, the integral being negligible there.
    double noiseGain() const;

private:
    DriveGains gains_;
    double periodS_;
    double supplyVolts_;
    DelayFraction transfer_;
};

} // namespace zephan::freqresp
