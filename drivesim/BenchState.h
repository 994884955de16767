#pragma once
// The bench's memory between processes (option state=PATH): each drive's
// working registers, EEPROM image, position and plant, one text line per
// axis (the plant only when it is not the motor alone):
//   zephan-bench-state 1
//   axis 4 position 1200 working 34=100 36=0 ... eeprom 34=100 36=0 ... plant load_inertia=1.5e-05kgm2 ...
#include <array>
#include <optional>
#include <string>

#include "drive/BoardWiring.h"
#include "drivesim/Drive.h"

namespace drivesim {

using zephan::AxisCount;
using BenchMemory = std::array<std::optional<DriveMemory>, AxisCount>;

// The memory in `path`: none for a missing file (a fresh bench); nullopt
// and a one-line `error` when the file is unreadable or damaged.
std::optional<BenchMemory> loadBenchState(const std::string& path, std::string& error);

// The file `path` names, through any symbolic links (the last link's target
// when it does not exist yet): the state is locked, read and replaced there,
// so a link stays a link and its target gets the state.
std::string stateFileBehind(const std::string& path);

// Writes a temporary file beside `path` and renames it over `path`, so a
// crash never leaves half a file. False and a one-line `error` on failure.
bool saveBenchState(const std::string& path, const BenchMemory& memory, std::string& error);

} // namespace drivesim
