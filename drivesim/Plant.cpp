/*
 * Turns option words into a Plant and a Plant back into text. setPlantOption() picks the field by
 * name, parses and range-checks the value and stores it in the caller's plant. Because plant=NAME
 * replaces the whole plant, it has to come before the options meant to refine it. Rules that span
 * two fields are left to plantProblem(), to be asked once the options are set. plantText() writes
 * words that can be read back, while describePlant() gives a rounded title.
 */
#include "drivesim/Plant.h"

#include <charconv>
#include <cmath>

#include "drivesim/BenchOptionTable.h"

namespace drivesim {

namespace {

// The named sets for a quick start; MODEL.md and docs/bench-options.md
// give their figures and what a step on them shows.
struct NamedPlant {
    std::string_view name;
    Plant plant;
};

// The load is given as a multiple of the rotor's inertia: 10 gives 10 * 5.0e-6 = 5.0e-5 kg m^2.
// Everything else keeps the default figures.
Plant loaded(double ratio)
{
    Plant p;
    p.loadInertia = ratio * MotorConstants{}.rotorInertia;
    return p;
}

// A heavy table on a rigid ball screw: ten times the rotor, more friction.
Plant table()
{
    Plant p = loaded(10.0);
    p.viscous = 2.0e-5;
    p.coulomb = 2.0e-3;
    return p;
}

// An unbalanced vertical axis: gravity half the torque of IFall's 0.4 A.
Plant vertical()
{
    Plant p = loaded(2.0);
    // 0.4 A at 0.05 N m / A is 0.02 N m, and half of that is 0.01. The positive sign pulls towards
    // negative counts.
    p.gravity = 0.01;
    return p;
}

// A leadscrew behind a flexible coupling that rings near 60 Hz.
Plant leadscrew()
{
    Plant p = loaded(3.0);
    p.viscous = 5.0e-6;
    p.coulomb = 1.0e-3;
    p.couplingHz = 60.0;
    p.couplingDamping = 0.05;
    return p;
}

// A sticky slide: it breaks away at four times its sliding friction.
Plant sticky()
{
    Plant p = loaded(1.0);
    // Four times the default coulomb of 6.0e-4, which loaded() leaves in place; a change to that
    // default changes the ratio.
    p.stiction = 2.4e-3;
    return p;
}

// The error text for plant= in setPlantOption() spells these names out, so a new set has to be
// added there as well.
const NamedPlant NamedPlants[] = {
    {"motor", Plant{}},         {"table", table()},     {"vertical", vertical()},
    {"leadscrew", leadscrew()}, {"stiction", sticky()},
};

// The whole text must be one number: "60Hz" stops the parse before the end and is refused.
// std::from_chars also accepts "inf" and "nan", which the isfinite test turns away.
bool number(std::string_view s, double min, double max, double& out)
{
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out) && out >= min && out <= max;
}

// Without a precision, std::to_chars gives the shortest text that parses back to the same double,
// so plantText() loses nothing. The longest such text has 24 characters and fits the buffer.
std::string shortest(double v)
{
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

constexpr std::string_view KgM2 = "kgm2";

std::optional<Plant> namedPlant(std::string_view name)
{
    for (const NamedPlant& n : NamedPlants)
        if (n.name == name) return n.plant;
    return std::nullopt;
}

} // namespace

// Goes by the option table, while setPlantOption() has its own chain of names; a new option needs
// an entry in both.
bool isPlantOption(std::string_view name)
{
    for (const BenchOptionInfo& option : BenchOptionTable)
        if (option.scope == BenchOptionScope::Plant && option.name == name) return true;
    return false;
}

bool setPlantOption(Plant& plant, std::string_view name, std::string_view value, std::string& why)
{
    // `expected` completes the message after "name=", so it states the unit and the same range as
    // the limits passed beside it.
    const auto set = [&](double& field, double min, double max, const char* expected) {
        if (number(value, min, max, field)) return true;
        why = std::string("expected ") + std::string(name) + "=" + expected;
        return false;
    };
    if (name == "plant") {
        if (const auto named = namedPlant(value)) {
            plant = *named;
            return true;
        }
        why = "expected plant=motor, table, vertical, leadscrew or stiction";
        return false;
    }
    if (name == "load_inertia") {
        // The suffix decides the unit: "1.5e-5kgm2" is taken as it stands, while "3" is a ratio
        // and becomes 3 * 5.0e-6, the same 1.5e-5 kg m^2.
        const bool absolute = value.ends_with(KgM2);
        double v = 0.0;
        if (absolute ? !number(value.substr(0, value.size() - KgM2.size()), 0.0, 1.0, v)
                     : !number(value, 0.0, 10000.0, v)) {
            why = "expected load_inertia=RATIO (to the rotor's, 0..10000) or load_inertia=Jkgm2 (0..1 kg m^2)";
            return false;
        }
        plant.loadInertia = absolute ? v : v * MotorConstants{}.rotorInertia;
        return true;
    }
    if (name == "viscous") return set(plant.viscous, 0.0, 1.0, "N m s/rad, 0..1");
    if (name == "coulomb") return set(plant.coulomb, 0.0, 10.0, "N m, 0..10");
    if (name == "stiction") return set(plant.stiction, 0.0, 10.0, "N m, 0..10");
    if (name == "gravity") return set(plant.gravity, -10.0, 10.0, "N m, -10..10");
    if (name == "coupling_hz") {
        if (!set(plant.couplingHz, 0.0, 1000.0, "HZ, 0 (rigid) or 1..1000")) return false;
        // set() checks one continuous range, so the gap between 0 and 1 is closed here: 0.5 passes
        // above and is refused now.
        if (plant.couplingHz == 0.0 || plant.couplingHz >= 1.0) return true;
        why = "expected coupling_hz=HZ, 0 (rigid) or 1..1000";
        return false;
    }
    if (name == "coupling_damping") return set(plant.couplingDamping, 0.0, 1.0, "RATIO, 0..1");
    if (name == "backlash") return set(plant.backlash, 0.0, 100000.0, "COUNTS, 0..100000");
    if (name == "supply_v") {
        // Parsed into a local because set() fills a plain double and the field is an optional.
        // Once stored, even a value of 0 counts as given and replaces the rated supply.
        double volts = 0.0;
        if (!set(volts, 0.0, 100.0, "VOLTS, 0..100")) return false;
        plant.supplyVolts = volts;
        return true;
    }
    if (name == "counts_per_turn") {
        if (!set(plant.countsPerTurn, 4.0, 16777216.0, "COUNTS, a whole number 4..16777216")) return false;
        // Only a whole number equals its own floor; 2000.5 is refused.
        if (plant.countsPerTurn == std::floor(plant.countsPerTurn)) return true;
        why = "expected counts_per_turn=COUNTS, a whole number 4..16777216";
        return false;
    }
    if (name == "encoder_on") {
        if (value == "motor" || value == "load") {
            plant.encoderOnLoad = value == "load";
            return true;
        }
        why = "expected encoder_on=motor or encoder_on=load";
        return false;
    }
    why = "no such plant option";
    return false;
}

std::string plantProblem(const Plant& plant)
{
    // The two-body equations in MotorModel divide by the load's inertia, so it cannot be zero
    // there. A rigid plant adds it to the rotor's and may leave it at 0.
    if (plant.twoBodies() && plant.loadInertia <= 0.0) return "a coupling or backlash needs a load: set load_inertia";
    // A stiction of 0 stands for the Coulomb torque and is therefore let through.
    if (plant.stiction > 0.0 && plant.stiction < plant.coulomb)
        return "stiction is the breakaway torque and must not be below coulomb";
    return {};
}

std::string plantText(const Plant& plant)
{
    const Plant motor;
    std::string text;
    const auto put = [&](std::string_view name, const std::string& value) {
        text += (text.empty() ? "" : " ") + std::string(name) + "=" + value;
    };
    // Written with the suffix, since a bare 1.5e-5 would be read back as a ratio to the rotor.
    if (plant.loadInertia != motor.loadInertia) put("load_inertia", shortest(plant.loadInertia) + std::string(KgM2));
    if (plant.viscous != motor.viscous) put("viscous", shortest(plant.viscous));
    if (plant.coulomb != motor.coulomb) put("coulomb", shortest(plant.coulomb));
    if (plant.stiction != motor.stiction) put("stiction", shortest(plant.stiction));
    if (plant.gravity != motor.gravity) put("gravity", shortest(plant.gravity));
    if (plant.couplingHz != motor.couplingHz) put("coupling_hz", shortest(plant.couplingHz));
    if (plant.couplingDamping != motor.couplingDamping) put("coupling_damping", shortest(plant.couplingDamping));
    if (plant.encoderOnLoad) put("encoder_on", "load");
    if (plant.backlash != motor.backlash) put("backlash", shortest(plant.backlash));
    if (plant.countsPerTurn != motor.countsPerTurn) put("counts_per_turn", shortest(plant.countsPerTurn));
    // An optional has no default figure to compare with, so a set supply is written even where it
    // equals the rated one.
    if (plant.supplyVolts) put("supply_v", shortest(*plant.supplyVolts));
    return text;
}

std::string describePlant(const Plant& plant)
{
    // A set matches only when every field is equal. The leadscrew with supply_v=24 is no longer
    // "leadscrew" but "load 3x, coupling 60 Hz, friction, 24 V".
    for (const NamedPlant& n : NamedPlants)
        if (n.plant == plant) return n.name == "motor" ? "motor only" : std::string(n.name);
    const Plant motor;
    std::string text;
    const auto put = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    // Rounded to a tenth for reading: 1.52e-5 kg m^2 is 3.04 rotors and shows as "3x".
    if (plant.loadInertia > 0.0)
        put("load " + shortest(std::round(plant.loadInertia / MotorConstants{}.rotorInertia * 10.0) / 10.0) + "x");
    if (plant.couplingHz > 0.0) put("coupling " + shortest(plant.couplingHz) + " Hz");
    if (plant.backlash > 0.0) put("backlash " + shortest(plant.backlash));
    if (plant.gravity != 0.0) put("gravity");
    // breakaway() is never below coulomb, so this names stiction only where it exceeds the sliding
    // friction.
    if (plant.breakaway() > plant.coulomb) put("stiction");
    if (plant.viscous != motor.viscous || plant.coulomb != motor.coulomb) put("friction");
    if (plant.encoderOnLoad) put("encoder on load");
    if (plant.countsPerTurn != motor.countsPerTurn) put(shortest(plant.countsPerTurn) + " counts/turn");
    if (plant.supplyVolts) put(shortest(*plant.supplyVolts) + " V");
    return text;
}

} // namespace drivesim
