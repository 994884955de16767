/*
 * Turns the option text into a BenchOptions, starting from the defaults and changing only what the
 * text names. parseBenchOptions takes one comma-separated item at a time and stops at the first
 * bad one. Plant options are only checked and collected on the way; resolvePlants applies them
 * after the last item, because their precedence does not follow the order of the text. Checks that
 * need to know which axes have a drive also wait until then, since a later item can add or remove
 * one.
 */
#include "drivesim/BenchOptions.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "drivesim/BenchOptionTable.h"
#include "textnumbers/StrictNumber.h"

namespace drivesim {

namespace {

std::string_view trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// A whole number in min..max, read as every number of the command lines is.
bool number(std::string_view s, int64_t min, int64_t max, int64_t& out)
{
    // The reader's own message is dropped, as callers word theirs with the option's form. On
    // failure out keeps its value, so a default set beforehand stays.
    std::string unused;
    const auto value = zephan::readWholeNumber({}, s, min, max, unused);
    if (value) out = *value;
    return value.has_value();
}

// The garbled drive answers like a 6301 whose model code comes out slipped.
constexpr DriveIdentity GarbledDrive{6301, 1, true};

// Changes axis only when the value is accepted. 6302/2 gives model 6302 and revision 2; 6302 alone
// has no slash, so the whole value is the model and the revision stays 1.
bool parseAxis(std::string_view value, std::optional<DriveIdentity>& axis, std::string& why)
{
    if (value == "none") {
        axis.reset();
        return true;
    }
    if (value == "garbled") {
        axis = GarbledDrive;
        return true;
    }
    const auto slash = value.find('/');
    int64_t model = 0, revision = 1;
    if (!number(value.substr(0, slash), 1, 32767, model)) {
        why = "expected none, garbled or a model code 1..32767 with an optional /REVISION";
        return false;
    }
    if (slash != std::string_view::npos && !number(value.substr(slash + 1), 0, 255, revision)) {
        why = "the revision after '/' must be a number 0..255";
        return false;
    }
    axis = DriveIdentity{int32_t(model), int32_t(revision), false};
    return true;
}

struct AxisKey {
    std::string_view name; // empty: not a per-axis option
    int axis;              // 1..AxisCount; 0 when out of range
};

// The per-axis options: a name and one character naming the axis.
AxisKey axisKey(std::string_view key)
{
    // The key must be exactly one character longer than the name. axis2 gives axis 2; axis5 and
    // axisX give the name with axis 0, so the caller can say that there is no such axis; axis12
    // matches no row and ends as an unknown option.
    for (const BenchOptionInfo& option : BenchOptionTable) {
        const std::string_view name = option.name;
        if (option.scope != BenchOptionScope::Axis || key.size() != name.size() + 1 || !key.starts_with(name)) continue;
        const int axis = key.back() - '0';
        return {name, axis >= 1 && axis <= AxisCount ? axis : 0};
    }
    return {{}, 0};
}

std::string plantOptionNames()
{
    std::string names;
    for (const BenchOptionInfo& option : BenchOptionTable)
        if (option.scope == BenchOptionScope::Plant) names += (names.empty() ? "" : ", ") + std::string(option.name);
    return names;
}

std::string knownNames()
{
    std::string names;
    for (const BenchOptionInfo& option : BenchOptionTable) {
        const std::string name = std::string(option.name) + (option.scope == BenchOptionScope::Axis ? "1..4" : "");
        // A name already in the text is skipped, so the four axis rows give a single axis1..4.
        if (names.find(name) == std::string::npos) names += (names.empty() ? "" : ", ") + name;
    }
    return names;
}

// A plant option as given: for every axis (axis 0) or for one.
struct PlantAssignment {
    // The views point into the text given to parseBenchOptions, so an assignment is good only
    // during that call.
    int axis;
    std::string_view name;
    std::string_view value;
};

// Per axis: the named set (its own before the common one), then the common
// single options, then its own, each in the order given.
bool resolvePlants(const std::vector<PlantAssignment>& given, BenchOptions& options, std::string& error)
{
    // With plant=table, axis2.plant=leadscrew and viscous=2e-6, axis 2 starts from leadscrew and
    // the others from table, and all of them then take the viscous value. An axis2.viscous would
    // still win on axis 2, wherever it stands in the text.
    for (int axis = 1; axis <= AxisCount; ++axis) {
        Plant plant;
        std::string why;
        const auto apply = [&](bool named, int from) {
            // Each assignment was accepted on a scratch plant while parsing, so why is not looked
            // at here.
            for (const PlantAssignment& a : given)
                if (a.axis == from && (a.name == "plant") == named) setPlantOption(plant, a.name, a.value, why);
        };
        const bool ownSet = std::any_of(given.begin(), given.end(),
                                        [&](const PlantAssignment& a) { return a.axis == axis && a.name == "plant"; });
        apply(true, ownSet ? axis : 0);
        apply(false, 0);
        apply(false, axis);
        // A common option counts as given for every axis, so it holds over the saved plant on all
        // of them.
        options.plantGiven[size_t(axis - 1)] = std::any_of(
            given.begin(), given.end(), [&](const PlantAssignment& a) { return a.axis == 0 || a.axis == axis; });
        // Judged on the finished plant, once all its options are in, and only where a drive would
        // turn it.
        if (const std::string problem = plantProblem(plant); !problem.empty() && options.axes[size_t(axis - 1)]) {
            error = "virtual drive bench: the plant on axis " + std::to_string(axis) + ": " + problem;
            return false;
        }
        options.plants[size_t(axis - 1)] = plant;
    }
    return true;
}

} // namespace

BenchOptions BenchOptions::defaults()
{
    BenchOptions o;
    // The index is one below the axis number; axes[2] is left empty, so axis 3 has no drive.
    o.axes[0] = DriveIdentity{6302, 2, false};
    o.axes[1] = DriveIdentity{6303, 1, false};
    o.axes[3] = DriveIdentity{6301, 3, false};
    return o;
}

std::optional<BenchOptions> parseBenchOptions(std::string_view text, std::string& error)
{
    BenchOptions options = BenchOptions::defaults();
    if (trimmed(text).empty()) return options;
    std::vector<PlantAssignment> plants;
    // A key given twice would quietly take its last value: refused.
    std::vector<std::string_view> keys;

    // Items are cut at every comma, so a path cannot contain one. A trailing comma leaves an empty
    // last item, which is refused for having no equals sign.
    while (true) {
        const auto comma = text.find(',');
        const std::string_view item = trimmed(text.substr(0, comma));
        // Only the first equals sign splits, so a value may contain others.
        const auto eq = item.find('=');
        const std::string_view key = trimmed(item.substr(0, eq));
        const std::string_view value = eq == std::string_view::npos ? std::string_view{} : trimmed(item.substr(eq + 1));
        std::string why;

        const auto dot = key.find('.');
        // The order of these tests matters: a repeated key is refused before its value is read.
        // Whole keys are compared, so viscous and axis1.viscous may both be given.
        if (eq == std::string_view::npos) {
            why = "expected NAME=VALUE";
        } else if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
            why = std::string(key) + " is given twice: give each option once";
        } else if (dot != std::string_view::npos || isPlantOption(key)) {
            const std::string_view name = dot == std::string_view::npos ? key : key.substr(dot + 1);
            // For axis2.viscous the part before the dot gives axis 2. Without a dot an empty key
            // is looked up, which gives axis 0, meaning every axis.
            const auto [prefix, axis] = axisKey(key.substr(0, dot == std::string_view::npos ? 0 : dot));
            // Takes the value only to have it checked; the real plants are built in resolvePlants.
            Plant scratch;
            if (dot != std::string_view::npos && (prefix != "axis" || axis == 0))
                why = "expected axisN.NAME=VALUE with N 1 to 4";
            else if (!isPlantOption(name))
                why = "no such plant option (known: " + plantOptionNames() + ")";
            else if (setPlantOption(scratch, name, value, why))
                plants.push_back({axis, name, value});
        } else if (const auto [name, axis] = axisKey(key); !name.empty()) {
            // An axis of 0 is raised to 1 just to form a valid reference; the first branch then
            // refuses it before faults is used. The last branch takes whatever per-axis name is
            // left as reset, so a new one needs its own test above it.
            AxisFaults& faults = options.faults[size_t(std::max(axis, 1) - 1)];
            if (axis == 0)
                why = "no such axis (axes are " + std::string(name) + "1 to " + std::string(name) + "4)";
            else if (name == "axis")
                parseAxis(value, options.axes[axis - 1], why);
            else if (name == "unplug")
                faults.unplug = parseFaultSpan(value, false, why);
            else if (name == "garble")
                faults.garble = parseFaultSpan(value, true, why);
            else if (!(faults.reset = parseFaultMoment(value, 0)))
                why = "expected resetN=AT, a number with ms (milliseconds) or f (frames on the axis)";
        } else if (key == "miso") {
            if (value == "high" || value == "low")
                options.idleHigh = value == "high";
            else
                why = "expected miso=high or miso=low";
        } else if (key == "trace") {
            if (value.empty())
                why = "trace needs a file path";
            else
                options.tracePath = std::string(value);
        } else if (key == "state") {
            if (value.empty())
                why = "state needs a file path";
            else
                options.statePath = std::string(value);
        } else if (key == "wait") {
            if (value == "yes" || value == "no")
                options.waitForState = value == "yes";
            else
                why = "expected wait=yes or wait=no";
        } else if (key == "minhalf") {
            int64_t us = 0;
            // Microseconds in the text, nanoseconds in the options: minhalf=5 stores 5000.
            if (number(value, 0, 1000, us))
                options.minHalfPeriodNs = us * 1000;
            else
                why = "expected minhalf=MICROSECONDS, 0..1000";
        } else if (key == "maxgap") {
            int64_t us = 0;
            if (number(value, 0, 1000000, us))
                options.maxGapNs = us * 1000;
            else
                why = "expected maxgap=MICROSECONDS, 0..1000000";
        } else if (key == "access") {
            if (!number(value, 0, 1000000, options.portAccessNs)) why = "expected access=NANOSECONDS, 0..1000000";
        } else {
            why = "unknown option (known: " + knownNames() + ")";
        }

        keys.push_back(key);
        // A filled why is the one sign of failure here, as the helpers' return values are not all
        // looked at; a helper that refuses a value must set it.
        if (!why.empty()) {
            error = "virtual drive bench: bad option '" + std::string(item) + "': " + why;
            return std::nullopt;
        }
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    // Done after the whole text is read, so axis3.gravity=0.01,axis3=6301 is accepted although
    // axis 3 is empty by default. Common options, with axis 0, pass over empty axes.
    for (const PlantAssignment& a : plants) {
        if (a.axis != 0 && !options.axes[size_t(a.axis - 1)]) {
            error = "virtual drive bench: a plant option on axis " + std::to_string(a.axis) + ", which has no drive";
            return std::nullopt;
        }
    }
    if (!resolvePlants(plants, options, error)) return std::nullopt;
    // Faults need a drive too, whichever of the two the text names first; Bench::applyFaults
    // relies on this when it restarts one.
    for (int i = 0; i < AxisCount; ++i) {
        if (options.faults[i].any() && !options.axes[i]) {
            error = "virtual drive bench: a fault on axis " + std::to_string(i + 1) + ", which has no drive";
            return std::nullopt;
        }
    }
    return options;
}

} // namespace drivesim
