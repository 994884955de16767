#pragma once
// A small permanent-magnet DC servo motor driven by a PWM power stage with a
// current limit, turning its plant: a load rigidly on the shaft, or a second
// body behind a compliant coupling and backlash, with friction and gravity on
// the load, and the encoder on the motor or the load. Equations and figures:
// MODEL.md.
#include "drivesim/Plant.h"

namespace drivesim {

class MotorModel {
public:
    explicit MotorModel(const Plant& plant = {}, const MotorConstants& motor = {});

    // Advances by dt seconds with the power stage asking for `volts` at the
    // winding, the current held within +-currentLimit amperes. With
    // `driven` false the winding is open: no current, the shaft coasts.
    void step(double volts, double currentLimit, bool driven, double dt);

    double current() const { return current_; } // A, signed
    bool limiting() const { return limiting_; } // true while the limit cut the current
    double speed() const { return speed_; }     // rad / s, the motor's
    double encoderCount() const;                // counts, not rounded
    double motorCount() const;                  // the motor's angle in encoder counts
    double loadCount() const;                   // the load's angle in encoder counts

    // The coupling's stiffness (N m / rad) and damping (N m s / rad) for the
    // plant's resonance; zero for a rigid plant.
    struct Coupling {
        double stiffness = 0.0;
        double damping = 0.0;
    };
    static Coupling coupling(const Plant& plant, const MotorConstants& motor);

private:
    double windingCurrent(double volts, double currentLimit, bool driven);
    void stepRigid(double dt);
    void stepTwoBodies(double dt);
    // The load's speed after dt under `torque` (all but friction), friction
    // holding it below breakaway and braking it to a stop, never reversing it.
    double withFriction(double speed, double torque, double inertia, double dt) const;

    MotorConstants k_;
    Plant plant_;
    Coupling coupling_;
    bool twoBodies_;
    double breakaway_;
    double backlashRadians_;
    double maxSubstep_; // s, for the two-body plant
    double angle_ = 0.0;
    double speed_ = 0.0;
    double loadAngle_ = 0.0;
    double loadSpeed_ = 0.0;
    double current_ = 0.0;
    bool limiting_ = false;
};

} // namespace drivesim
