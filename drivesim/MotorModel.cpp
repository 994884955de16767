#include "MotorModel.h"

#include <cmath>
#include <numbers>

namespace drivesim {

void MotorModel::step(double volts, double currentLimit, bool driven, double dt)
{
    // The winding's inductance is left out: its time constant is far below
    // the servo loop, so the current follows the voltage at once.
    double amps = 0.0;
    limiting_ = false;
    if (driven) {
        amps = (volts - k_.torqueConstant * speed_) / k_.windingResistance;
        if (std::abs(amps) > currentLimit) {
            amps = std::copysign(currentLimit, amps);
            limiting_ = true;
        }
    }
    current_ = amps;

    const double drive = k_.torqueConstant * amps - k_.viscousFriction * speed_;
    if (speed_ == 0.0 && std::abs(drive) <= k_.coulombFriction)
        return; // static friction holds the shaft

    const double direction = speed_ != 0.0 ? std::copysign(1.0, speed_) : std::copysign(1.0, drive);
    const double next = speed_ + (drive - direction * k_.coulombFriction) / k_.inertia * dt;
    // Friction brakes the shaft to a stop; it never turns it back.
    const double speed = (next * direction < 0.0) ? 0.0 : next;
    angle_ += 0.5 * (speed_ + speed) * dt;
    speed_ = speed;
}

double MotorModel::encoderCount() const
{
    return angle_ * k_.countsPerTurn / (2.0 * std::numbers::pi);
}

} // namespace drivesim
