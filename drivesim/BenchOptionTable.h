/*
 * Holds the bench options as constant rows, walked from top to bottom. benchOptionsHelp prints a
 * line for each row, and parseBenchOptions goes through them to recognise per-axis keys and to
 * list the known names in its errors. The table carries no behaviour: what an option does sits in
 * the parser's branches, so a row added here also needs its handling there.
 */
#pragma once
// The one list of the bench's options, each with its syntax and a line of
// description: the option parser matches names against it, and the programs'
// --help and the bench documentation are written from it.
#include <string>
#include <string_view>

namespace drivesim {

// The scope decides how the parser uses a row: axisKey matches Axis rows only, plantOptionNames
// lists Plant rows only, and knownNames adds 1..4 to the Axis names. Bench names are compared one
// by one in parseBenchOptions itself.
enum class BenchOptionScope {
    Bench, // name=VALUE
    Axis,  // nameN=VALUE, N = 1..AxisCount
    Plant, // name=VALUE for every axis, axisN.name=VALUE for axis N
};

// The views point at string literals in the table, so a row owns no text. The parser reads just
// name and scope; syntax and description are for people.
struct BenchOptionInfo {
    std::string_view name; // as it appears before '=' (per-axis ones without N)
    BenchOptionScope scope;
    std::string_view syntax;
    std::string_view description;
};

// A name may stand in several rows, one for each form that has its own help line: axis has four.
// axisKey stops at the first that fits, and knownNames lists the name once. Ranges and defaults in
// the descriptions are plain text, so a limit changed in the parser has to be changed here by hand
// too; the 1..32767 of axisN=MODEL, for instance, is also a bound in parseAxis. Row order is the
// order of the help and of the names in error messages.
inline constexpr BenchOptionInfo BenchOptionTable[] = {
    {"axis", BenchOptionScope::Axis, "axisN=MODEL[/REV]",
     "a drive with this model code (1..32767) and revision (0..255, default 1) on axis N (1..4)"},
    {"axis", BenchOptionScope::Axis, "axisN=none", "nothing on axis N: \"Drive Not Found\""},
    {"axis", BenchOptionScope::Axis, "axisN=garbled",
     "a drive whose model register answers with unrecognised codes: the communication-error path"},
    {"miso", BenchOptionScope::Bench, "miso=high|low",
     "the level of the data-in line when no drive drives it (default high)"},
    {"trace", BenchOptionScope::Bench, "trace=PATH", "append a line per frame to PATH"},
    {"state", BenchOptionScope::Bench, "state=PATH",
     "keep each drive's working registers, EEPROM, position and plant in PATH: loaded at open, written at close; "
     "one process at a time (a lock on PATH.lock while the port is open)"},
    {"wait", BenchOptionScope::Bench, "wait=yes|no",
     "when another process holds the state: wait until it closes its port (yes), or refuse at once (no, default)"},
    {"minhalf", BenchOptionScope::Bench, "minhalf=US",
     "the drive's shortest clock half period in microseconds (default 5; 0 switches the check off)"},
    {"maxgap", BenchOptionScope::Bench, "maxgap=US",
     "a pause longer than US microseconds between two port accesses counts as US (default 0: off)"},
    {"access", BenchOptionScope::Bench, "access=NS",
     "every port access takes NS nanoseconds, as on a real port's bus (default 0)"},
    {"unplug", BenchOptionScope::Axis, "unplugN=AT[:FOR]",
     "the drive on axis N is unplugged at AT, for FOR (for good without it); AT, FOR: a number with ms or f (frames)"},
    {"garble", BenchOptionScope::Axis, "garbleN=AT:FOR",
     "from AT, for FOR, every bit the drive on axis N sends comes one clock late"},
    {"reset", BenchOptionScope::Axis, "resetN=AT", "the drive on axis N resets itself at AT, as on its reset order"},
    // What each drive turns.
    {"axis", BenchOptionScope::Axis, "axisN.NAME=VALUE",
     "a plant option below for axis N alone; without axisN. it sets every axis, and axisN. wins"},
    {"plant", BenchOptionScope::Plant, "plant=NAME",
     "a named set of the options below: motor (the default), table, vertical, leadscrew or stiction"},
    {"load_inertia", BenchOptionScope::Plant, "load_inertia=RATIO|Jkgm2",
     "load inertia as a ratio to the rotor's (4) or in kg m^2 (2e-5kgm2); default 0: the motor alone"},
    {"viscous", BenchOptionScope::Plant, "viscous=NMS", "viscous friction in N m s/rad (default 1e-6)"},
    {"coulomb", BenchOptionScope::Plant, "coulomb=NM", "Coulomb (sliding) friction in N m (default 6e-4)"},
    {"stiction", BenchOptionScope::Plant, "stiction=NM",
     "the breakaway torque in N m, at least coulomb (default 0: breaks away at coulomb)"},
    {"gravity", BenchOptionScope::Plant, "gravity=NM",
     "a constant torque pulling the load towards negative counts, in N m (default 0)"},
    {"coupling_hz", BenchOptionScope::Plant, "coupling_hz=HZ",
     "a compliant coupling between motor and load, resonating at HZ (1..1000; default 0: rigid)"},
    {"coupling_damping", BenchOptionScope::Plant, "coupling_damping=RATIO",
     "the damping ratio of that resonance (0..1, default 0)"},
    {"encoder_on", BenchOptionScope::Plant, "encoder_on=motor|load", "where the encoder sits (default motor)"},
    {"backlash", BenchOptionScope::Plant, "backlash=COUNTS",
     "lost motion between motor and load, in encoder counts (default 0)"},
    {"counts_per_turn", BenchOptionScope::Plant, "counts_per_turn=COUNTS", "the encoder's resolution (default 2000)"},
    {"supply_v", BenchOptionScope::Plant, "supply_v=VOLTS",
     "the motor supply in volts (default the drive's rating: 48 for model 6302, else 24)"},
};

// One line per row, "axisN=MODEL[/REV]  a drive with ..." after `indent`
// spaces, the descriptions aligned, for --help.
std::string benchOptionsHelp(int indent);

} // namespace drivesim
