#pragma once
// A known discrete closed loop for the tests, written out here on its own:
// the drive's PID law (MODEL.md) around a double integrator K / s^2 held
// over each servo loop, linear (no clamps, no encoder rounding). Its
// response in closed form and a loop-by-loop simulation of it.
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>

namespace zephan::freqresp::testing {

using Cplx = std::complex<double>;

struct KnownLoop {
    double plantGain = 636620.0; // counts / (V s^2): a 2000-count motor of 5e-6 kg m^2, 0.05 N m/A, 5 ohm
    double servoS = 1e-3;
    int points = 4;
    int kp = 100, ki = 0, kd = 100, kdIndex = 3;
    double supply = 24.0;

    double effectiveLoopS() const { return servoS * points; }
    Cplx delay(double hz) const { return std::polar(1.0, -2.0 * std::numbers::pi * hz * servoS); } // z^-1
    Cplx controller(double hz) const
    {
        const Cplx d = delay(hz);
        return supply / 98304.0 * (double(kp) + double(ki) / (1.0 - d) + double(kd) * (1.0 - std::pow(d, kdIndex + 1)));
    }
    // Zero-order hold of K / s^2: K T^2 (z + 1) / (2 (z - 1)^2).
    Cplx plant(double hz) const
    {
        const Cplx z = 1.0 / delay(hz);
        return plantGain * servoS * servoS * (z + 1.0) / (2.0 * (z - 1.0) * (z - 1.0));
    }
    Cplx open(double hz) const { return controller(hz) * plant(hz); }
    Cplx sensitivity(double hz) const { return 1.0 / (1.0 + open(hz)); }
};

// The loop run servo loop by servo loop, moves spread over the points as the
// drive spreads them (its shares truncated toward zero).
class KnownLoopSim {
public:
    explicit KnownLoopSim(const KnownLoop& loop) : loop_(loop) {}

    bool segmentDone() const { return done_ >= loop_.points; }
    void take(int64_t counts)
    {
        segment_ = counts;
        done_ = 0;
    }
    void runLoop()
    {
        if (!segmentDone()) {
            const int64_t before = segment_ * done_ / loop_.points;
            ++done_;
            commanded_ += double(segment_ * done_ / loop_.points - before);
        }
        error_ = commanded_ - position_;
        const int span = std::min(loop_.kdIndex, 15) + 1;
        const double past = history_[(at_ + 16 - span + 1) % 16];
        at_ = (at_ + 1) % 16;
        history_[at_] = error_;
        integral_ += error_;
        const double volts = loop_.supply / 98304.0 *
                             (loop_.kp * error_ + loop_.ki * (loop_.ki ? integral_ : 0.0) + loop_.kd * (error_ - past));
        const double T = loop_.servoS;
        position_ += speed_ * T + 0.5 * loop_.plantGain * volts * T * T;
        speed_ += loop_.plantGain * volts * T;
    }
    double error() const { return error_; }
    double commanded() const { return commanded_; }
    double position() const { return position_; }

private:
    KnownLoop loop_;
    int64_t segment_ = 0;
    int done_ = 0;
    double commanded_ = 0, position_ = 0, speed_ = 0, error_ = 0, integral_ = 0;
    std::array<double, 16> history_{};
    int at_ = 0;
};

} // namespace zephan::freqresp::testing
