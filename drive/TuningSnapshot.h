#pragma once
#include <cstdint>
#include <optional>

namespace zephan {

// The following error trip of register 22 and its threshold (register 46, counts).
struct TripSetting {
    bool enabled = false;
    int32_t threshold = 0;

    bool operator==(const TripSetting&) const = default;
};

// What a drive had in force when a run began, as its owner knows it without
// reading the drive again: the revision it reported, the gains, the limits and the
// following error trip.
struct TuningSnapshot {
    std::optional<int32_t> driveRevision;
    int32_t kp = 0;
    int32_t ki = 0;
    int32_t kd = 0;
    int32_t kdIndex = 0;
    int32_t currentLimit = 0;    // register counts of 0.2 A
    int32_t currentFallback = 0; // register counts of 0.2 A
    int32_t loopPeriodTicks = 0; // servo loop period in LoopTickSeconds
    int32_t interpolPoints = 0;
    std::optional<TripSetting> trip; // absent when its owner did not know it

    bool operator==(const TuningSnapshot&) const = default;
};

} // namespace zephan
