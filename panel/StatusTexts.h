#pragma once
#include <QString>

#include <cstdint>

namespace zephan {

class UnsavedChanges;

// The texts of the status frame and the status line.
inline constexpr const char* DriveNotFoundText = "Drive Not Found";
inline constexpr const char* PortNotOpenText = "port not open";

// The status line when no drive answers on `axis`: "Drive Not Found", with
// the reason where one is known: the port did not open (then no axis can
// answer), or the axis lies beyond the chip-select lines the link drives.
QString noDriveLine(int32_t axis, bool portOpen);
// Why no drive can answer on `axis` whatever is plugged in; empty when one can.
QString axisBeyondLinkText(int32_t axis);

QString driveCaption(int32_t model, int32_t revision); // "D6301 rev: 3"
QString commsErrorLine(int32_t model);                 // "SPI comms error - SPI Reset 12345"
QString commsErrorsText(int32_t count);

// The marker beside the "EEPROM registers" frame while `axis` (the selected
// one) or another axis holds changes not yet saved: "Unsaved changes",
// "Unsaved changes (also axis 1)", "Unsaved changes on axis 1"; empty when
// none does.
QString unsavedMarkerText(const UnsavedChanges& unsaved, int32_t axis);

QString positionText(int32_t counts);
QString followingErrorText(int32_t counts);
QString peakErrorCWText(int32_t counts);
QString peakErrorCCWText(int32_t counts);

QString currentText(int32_t counts, double ampsPerCount);
QString peakCurrentText(int32_t counts, double ampsPerCount);
QString voltageText(int32_t counts, double voltsPerCount);
QString peakVoltageText(int32_t counts, double voltsPerCount);

// One effective loop and the 16 of the move buffer, in milliseconds.
QString effectiveLoopText(int32_t loopPeriodTicks, int32_t interpolPoints);
QString spiBufferText(int32_t loopPeriodTicks, int32_t interpolPoints);

} // namespace zephan
