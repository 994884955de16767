#pragma once
// The bench's set-up as the text after "sim:" gives it: comma-separated
// the options of BenchOptionTable.h.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "drive/BoardWiring.h"
#include "drivesim/Drive.h"
#include "drivesim/FaultPlan.h"
#include "drivesim/Plant.h"

namespace drivesim {

using zephan::AxisCount;

struct BenchOptions {
    std::array<std::optional<DriveIdentity>, AxisCount> axes;
    bool idleHigh = true;
    std::string tracePath;     // empty: no trace
    std::string statePath;     // empty: the drives start afresh and are forgotten
    bool waitForState = false; // a state in use by another process: wait for it (else refused at once)
    int64_t minHalfPeriodNs = zephan::DriveMinHalfPeriodNs;
    int64_t maxGapNs = 0;     // 0: the bench follows the clock through every pause
    int64_t portAccessNs = 0; // how long each port access takes behind the port driver (a bus's pace)
    std::array<AxisFaults, AxisCount> faults;
    std::array<Plant, AxisCount> plants;
    // The text named a plant option for the axis: it holds over a state file's.
    std::array<bool, AxisCount> plantGiven{};

    // Axis 1 model 6302 rev 2, axis 2 model 6303 rev 1, axis 3 empty,
    // axis 4 model 6301 rev 3; data-in idles high; no trace.
    static BenchOptions defaults();
};

// The defaults changed by `text`; nullopt and a one-line `error` naming the
// offending option when the text is malformed.
std::optional<BenchOptions> parseBenchOptions(std::string_view text, std::string& error);

} // namespace drivesim
