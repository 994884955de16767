#pragma once
// The one list of the bench's options, each with its syntax and a line of
// description: the option parser matches names against it, and the programs'
// --help and the bench documentation are written from it.
#include <string>
#include <string_view>

namespace drivesim {

struct BenchOptionInfo {
    std::string_view name;        // as it appears before '=' (per-axis ones without N)
    bool perAxis;                 // named nameN, N = 1..AxisCount
    std::string_view syntax;
    std::string_view description;
};

inline constexpr BenchOptionInfo BenchOptionTable[] = {
    {"axis", true, "axisN=MODEL[/REV]",
     "a drive with this model code (1..32767) and revision (0..255, default 1) on axis N (1..4)"},
    {"axis", true, "axisN=none", "nothing on axis N: \"Drive Not Found\""},
    {"axis", true, "axisN=garbled",
     "a drive whose model register answers with unrecognised codes: the communication-error path"},
    {"miso", false, "miso=high|low", "the level of the data-in line when no drive drives it (default high)"},
    {"trace", false, "trace=PATH", "append a line per frame to PATH"},
    {"state", false, "state=PATH",
     "keep each drive's working registers, EEPROM and position in PATH: loaded at open, written at close; "
     "one process at a time (a lock on PATH.lock while the port is open)"},
    {"wait", false, "wait=yes|no",
     "when another process holds the state: wait until it closes its port (yes), or refuse at once (no, default)"},
    {"minhalf", false, "minhalf=US",
     "the drive's shortest clock half period in microseconds (default 5; 0 switches the check off)"},
    {"maxgap", false, "maxgap=US",
     "a pause longer than US microseconds between two port accesses counts as US (default 0: off)"},
    {"access", false, "access=NS",
     "every port access takes NS nanoseconds, as on a real port's bus (default 0)"},
    {"unplug", true, "unplugN=AT[:FOR]",
     "the drive on axis N is unplugged at AT, for FOR (for good without it); AT, FOR: a number with ms or f (frames)"},
    {"garble", true, "garbleN=AT:FOR",
     "from AT, for FOR, every bit the drive on axis N sends comes one clock late"},
    {"reset", true, "resetN=AT", "the drive on axis N resets itself at AT, as on its reset order"},
};

// One line per row, "axisN=MODEL[/REV]  a drive with ..." after `indent`
// spaces, the descriptions aligned, for --help.
std::string benchOptionsHelp(int indent);

} // namespace drivesim
