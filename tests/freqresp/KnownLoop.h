#pragma once
// A known discrete closed loop for the tests, written out here on its own:
// the drive's PID law (MODEL.md) around a plant K / (s (s + a)) held over
// each servo loop (a = 0: a double integrator; a = 100/s: the bench's
// motor), linear (no clamps, no encoder rounding). Its response in closed
// form (the textbook zero-order-hold transforms) and a loop-by-loop
// simulation of it (the plant integrated numerically).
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
    double pole = 0.0;           // 1/s: back-EMF and friction, 100.2 for that motor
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
    // Zero-order hold of K / s^2: K T^2 (z + 1) / (2 (z - 1)^2); of
    // K / (s (s + a)): K / a^2 ((aT - 1 + b) z + (1 - b - aT b)) / ((z - 1)(z - b)), b = e^-aT.
    Cplx plant(double hz) const
    {
        const Cplx z = 1.0 / delay(hz);
        const double T = servoS;
        if (pole == 0.0) return plantGain * T * T * (z + 1.0) / (2.0 * (z - 1.0) * (z - 1.0));
        const double aT = pole * T, b = std::exp(-aT);
        return plantGain / (pole * pole) * ((aT - 1.0 + b) * z + (1.0 - b - aT * b)) / ((z - 1.0) * (z - b));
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
        volts_ = loop_.supply / 98304.0 *
                 (loop_.kp * error_ + loop_.ki * (loop_.ki ? integral_ : 0.0) + loop_.kd * (error_ - past));
        // x' = v, v' = K u - a v over the loop, by Runge-Kutta in small steps.
        const int steps = 20;
        const double h = loop_.servoS / steps;
        auto accel = [&](double v) { return loop_.plantGain * volts_ - loop_.pole * v; };
        for (int i = 0; i < steps; ++i) {
            const double k1x = speed_, k1v = accel(speed_);
            const double k2x = speed_ + 0.5 * h * k1v, k2v = accel(k2x);
            const double k3x = speed_ + 0.5 * h * k2v, k3v = accel(k3x);
            const double k4x = speed_ + h * k3v, k4v = accel(k4x);
            position_ += h / 6.0 * (k1x + 2 * k2x + 2 * k3x + k4x);
            speed_ += h / 6.0 * (k1v + 2 * k2v + 2 * k3v + k4v);
        }
    }
    double error() const { return error_; }
    double volts() const { return volts_; }
    double commanded() const { return commanded_; }
    double position() const { return position_; }

private:
    KnownLoop loop_;
    int64_t segment_ = 0;
    int done_ = 0;
    double commanded_ = 0, position_ = 0, speed_ = 0, error_ = 0, integral_ = 0, volts_ = 0;
    std::array<double, 16> history_{};
    int at_ = 0;
};

// A 1000-count step of the simulated loop over 3000 servo loops: the
// overshoot in percent of the step and the error left at the end.
struct SimulatedStep {
    double overshootPercent;
    double errorAtEnd;
};
inline SimulatedStep simulatedStep(const KnownLoop& loop)
{
    KnownLoopSim sim(loop);
    sim.take(1000);
    double highest = 0;
    for (int k = 0; k < 3000; ++k) {
        sim.runLoop();
        highest = std::max(highest, sim.position());
    }
    return {std::max(0.0, highest / 10.0 - 100.0), sim.error()};
}

} // namespace zephan::freqresp::testing
