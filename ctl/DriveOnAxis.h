#pragma once
// What answers on an axis, found as the main window's poll finds it: the
// model register classed as no drive, a known model or a garbled answer.
#include "drive/DriveRegisterMap.h"

#include <QString>

#include <cstdint>
#include <string>

namespace zephan {
class SpiLink;
}

namespace zephan::ctl {

struct AxisFinding {
    ModelClass kind = ModelClass::NoDrive;
    int32_t model = 0;    // register 56 as read
    int32_t revision = 0; // only for a known model
};

AxisFinding findDrive(SpiLink& link, int32_t axis);

// "D6301 rev 3", "not found" or "comms error (model code 12603)".
QString findingText(const AxisFinding& finding);

// The drive on `axis`; a CommandError (failure) saying that nothing was
// done when there is none or it answers garbled.
AxisFinding requireDrive(SpiLink& link, int32_t axis);

// The drive of `found` checked again where a write or a result depends on
// it: a drive lost or garbled since the first check reads -1 or 0 or shifted
// bits, which look like values. A CommandError (failure) ending in
// `consequence` ("nothing was written") unless the same model answers.
void confirmDrive(SpiLink& link, int32_t axis, const AxisFinding& found, const std::string& consequence);

} // namespace zephan::ctl
