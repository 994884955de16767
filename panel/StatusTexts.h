#pragma once
#include <QString>

#include <cstdint>

namespace zephan {

// The texts of the status frame and the status line.
inline constexpr const char* DriveNotFoundText = "Drive Not Found";

QString driveCaption(int32_t model, int32_t revision); // "D6301 rev: 3"
QString commsErrorLine(int32_t model);                 // "SPI comms error - SPI Reset 12345"
QString commsErrorsText(int32_t count);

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
