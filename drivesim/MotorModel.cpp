#include "drivesim/MotorModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace drivesim {

namespace {

// Backlash without a coupling: the contact closes as a stiff, well damped
// spring, so the gap's two sides meet without bouncing.
constexpr double ContactHz = 1000.0;
constexpr double ContactDamping = 0.7;
// The two-body step: at most 0.4 radian of the coupling's oscillation per
// step. Semi-implicit Euler then stays stable for every damping ratio up to
// 1 and gives the resonance within 0.7 % ((w h)^2 / 24); 60 Hz on the
// 125 us step comes out within 0.01 %.
constexpr double PhasePerStep = 0.4;

} // namespace

MotorModel::Coupling MotorModel::coupling(const Plant& plant, const MotorConstants& motor)
{
    if (!plant.twoBodies()) return {};
    const double hz = plant.couplingHz > 0.0 ? plant.couplingHz : ContactHz;
    const double zeta = plant.couplingHz > 0.0 ? plant.couplingDamping : ContactDamping;
    // Two inertias on a spring resonate at w^2 = K (1/Jm + 1/Jl).
    const double w = 2.0 * std::numbers::pi * hz;
    const double reduced = motor.rotorInertia * plant.loadInertia / (motor.rotorInertia + plant.loadInertia);
    return {w * w * reduced, 2.0 * zeta * w * reduced};
}

MotorModel::MotorModel(const Plant& plant, const MotorConstants& motor)
    : k_(motor), plant_(plant), coupling_(coupling(plant, motor)), twoBodies_(plant.twoBodies()),
      breakaway_(plant.breakaway()), backlashRadians_(plant.backlash * 2.0 * std::numbers::pi / plant.countsPerTurn)
{
    maxSubstep_ = 0.0;
    if (!plant.twoBodies()) return;
    const double w = std::sqrt(coupling_.stiffness * (1.0 / motor.rotorInertia + 1.0 / plant.loadInertia));
    maxSubstep_ = PhasePerStep / w;
}

double MotorModel::windingCurrent(double volts, double currentLimit, bool driven)
{
    // The winding's inductance is left out: its time constant is far below
    // the servo loop, so the current follows the voltage at once.
    double amps = 0.0;
    if (driven) {
        amps = (volts - k_.torqueConstant * speed_) / k_.windingResistance;
        if (std::abs(amps) > currentLimit) {
            amps = std::copysign(currentLimit, amps);
            limiting_ = true;
        }
    }
    return amps;
}

void MotorModel::step(double volts, double currentLimit, bool driven, double dt)
{
    limiting_ = false;
    if (!twoBodies_) {
        current_ = windingCurrent(volts, currentLimit, driven);
        stepRigid(dt);
        return;
    }
    const int substeps = int(std::ceil(dt / maxSubstep_));
    const double h = dt / substeps;
    for (int i = 0; i < substeps; ++i) {
        current_ = windingCurrent(volts, currentLimit, driven);
        stepTwoBodies(h);
    }
}

double MotorModel::withFriction(double speed, double torque, double inertia, double dt) const
{
    if (speed == 0.0 && std::abs(torque) <= breakaway_) return 0.0; // static friction holds the shaft
    const double direction = speed != 0.0 ? std::copysign(1.0, speed) : std::copysign(1.0, torque);
    const double next = speed + (torque - direction * plant_.coulomb) / inertia * dt;
    // Friction brakes the shaft to a stop; it never turns it back.
    return (next * direction < 0.0) ? 0.0 : next;
}

// Motor and load turn as one.
void MotorModel::stepRigid(double dt)
{
    const double torque = k_.torqueConstant * current_ - plant_.viscous * speed_ - plant_.gravity;
    const double speed = withFriction(speed_, torque, k_.rotorInertia + plant_.loadInertia, dt);
    angle_ += 0.5 * (speed_ + speed) * dt;
    speed_ = speed;
}

// Semi-implicit Euler: speeds from the torques, then angles from the new
// speeds, which keeps the coupling's oscillation from growing. The load's
// viscous friction is taken implicitly, so no figure of it can make the
// step unstable.
void MotorModel::stepTwoBodies(double dt)
{
    // Twist beyond the backlash gap; inside the gap nothing is transmitted,
    // and the contact pushes, never pulls.
    const double twist = angle_ - loadAngle_;
    const double half = 0.5 * backlashRadians_;
    const double engaged = twist - std::clamp(twist, -half, half);
    double transmitted = 0.0;
    if (engaged != 0.0 || half == 0.0) {
        transmitted = coupling_.stiffness * engaged + coupling_.damping * (speed_ - loadSpeed_);
        if (half > 0.0 && transmitted * engaged < 0.0) transmitted = 0.0;
    }
    speed_ += (k_.torqueConstant * current_ - transmitted) / k_.rotorInertia * dt;
    loadSpeed_ = withFriction(loadSpeed_, transmitted - plant_.gravity, plant_.loadInertia, dt) /
                 (1.0 + plant_.viscous * dt / plant_.loadInertia);
    angle_ += speed_ * dt;
    loadAngle_ += loadSpeed_ * dt;
}

double MotorModel::motorCount() const { return angle_ * plant_.countsPerTurn / (2.0 * std::numbers::pi); }

double MotorModel::loadCount() const
{
    return (twoBodies_ ? loadAngle_ : angle_) * plant_.countsPerTurn / (2.0 * std::numbers::pi);
}

double MotorModel::encoderCount() const { return plant_.encoderOnLoad ? loadCount() : motorCount(); }

} // namespace drivesim
