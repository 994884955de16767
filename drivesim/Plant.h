#pragma once
// What a drive on the bench turns: a load on the motor, rigid or through a
// compliant coupling with backlash, with friction and gravity, read by an
// encoder on the motor or on the load. The bench option names and the named
// sets are in Plant.cpp; the equations in MODEL.md.
#include <optional>
#include <string>
#include <string_view>

namespace drivesim {

// The motor itself, the same on every axis.
struct MotorConstants {
    double rotorInertia = 5.0e-6;   // kg m^2
    double torqueConstant = 0.05;   // N m / A, equal to the back-EMF constant in V s / rad
    double windingResistance = 5.0; // ohm
};

struct Plant {
    double loadInertia = 0.0;     // kg m^2 beyond the rotor's; 0: the motor alone
    double viscous = 1.0e-6;      // N m s / rad
    double coulomb = 6.0e-4;      // N m
    double stiction = 0.0;        // N m, the breakaway torque; 0: the Coulomb torque
    double gravity = 0.0;         // N m, pulling towards negative counts
    double couplingHz = 0.0;      // the two-mass resonance; 0: load rigidly on the shaft
    double couplingDamping = 0.0; // damping ratio of that resonance
    bool encoderOnLoad = false;
    double backlash = 0.0; // counts of lost motion between motor and load
    double countsPerTurn = 2000.0;
    std::optional<double> supplyVolts; // none: the drive's rated supply

    double breakaway() const { return stiction > coulomb ? stiction : coulomb; }
    // The load is a body of its own, apart from the rotor.
    bool twoBodies() const { return couplingHz > 0.0 || backlash > 0.0; }
    bool operator==(const Plant&) const = default;
};

// Sets one plant option ("load_inertia", "plant", ...) from its text;
// false and a reason in `why` for a bad value.
bool setPlantOption(Plant& plant, std::string_view name, std::string_view value, std::string& why);
bool isPlantOption(std::string_view name);

// The reason a plant cannot be built (a coupling without a load, stiction
// below Coulomb); empty when it can.
std::string plantProblem(const Plant& plant);

// The plant as option text, "name=value" words separated by spaces, the
// default figures left out: setPlantOption on each gives it back.
std::string plantText(const Plant& plant);

// A short name for titles and listings: "motor only", a named set
// ("leadscrew"), or what differs from the motor ("load 4x, coupling 60 Hz").
std::string describePlant(const Plant& plant);

} // namespace drivesim
