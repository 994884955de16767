#pragma once
#include <cstdint>

namespace zephan {

// The one record of program-wide state shared by the three windows. Plain
// data: read and written directly, on the window thread only.
struct TuningContext {
    int32_t CurrentAxis = 0;
    int32_t DriveModel = 0;
    bool ReloadPending = false;
    double VoltsPerCount = 0.0;
    double AmpsPerCount = 0.0;
    int32_t ComndShadow = 0;
    int32_t ConfigShadow = 0;
    int32_t LoopPeriodTicks = 0;
    int32_t InterpolPoints = 0;
    int32_t FaultFlags = 0;
    int32_t LastStatus = 0;
};

} // namespace zephan
