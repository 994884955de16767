#pragma once
// A small permanent-magnet DC servo motor with its encoder, driven by a PWM
// power stage with a current limit. Equations and figures: MODEL.md.

namespace drivesim {

struct MotorConstants {
    double inertia = 5.0e-6;          // kg m^2, rotor and a small load
    double viscousFriction = 1.0e-6;  // N m s / rad
    double coulombFriction = 6.0e-4;  // N m
    double torqueConstant = 0.05;     // N m / A, equal to the back-EMF constant in V s / rad
    double windingResistance = 5.0;   // ohm
    double countsPerTurn = 2000.0;    // encoder, four edges per line
};

class MotorModel {
public:
    explicit MotorModel(const MotorConstants& constants = {}) : k_(constants) {}

    // Advances by dt seconds with the power stage asking for `volts` at the
    // winding, the current held within +-currentLimit amperes. With
    // `driven` false the winding is open: no current, the shaft coasts.
    void step(double volts, double currentLimit, bool driven, double dt);

    double current() const { return current_; }     // A, signed
    bool limiting() const { return limiting_; }     // true while the limit cut the current
    double speed() const { return speed_; }         // rad / s
    double encoderCount() const;                    // counts, not rounded

private:
    MotorConstants k_;
    double angle_ = 0.0;
    double speed_ = 0.0;
    double current_ = 0.0;
    bool limiting_ = false;
};

} // namespace drivesim
