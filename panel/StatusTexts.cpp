/*
 * Turns drive readings and session state into the exact wording the panel shows. The functions
 * keep no state: counts come in with their scale, and a finished string goes out. Texts about a
 * silent axis share one range test and one wording of the driven axes, so the status line and the
 * axis tooltips agree.
 */
#include "panel/StatusTexts.h"

#include "drive/BoardWiring.h"
#include "drive/DriveRegisterMap.h"
#include "panel/NumberForms.h"
#include "session/UnsavedChanges.h"

namespace zephan {

namespace {
constexpr int PositionDigits = 10;
constexpr int ErrorDigits = 6;

// Converts to double before multiplying, so the counts are scaled without integer rounding. The
// caption's padding spaces are part of the text.
QString scaled(const char* caption, int32_t counts, double scale, const char* unit)
{
    return QLatin1String(caption) + realText(static_cast<double>(counts) * scale) + QLatin1String(unit);
}

// The range is half open: with FirstAxis 1 and AxisCount 4 it accepts 1 to 4 and rejects 0 and 5.
bool linkDrives(int32_t axis) { return axis >= FirstAxis && axis < FirstAxis + AxisCount; }
QString linkedAxes() { return QStringLiteral("axes %1 to %2").arg(FirstAxis).arg(FirstAxis + AxisCount - 1); }
} // namespace

QString driveCaption(int32_t model, int32_t revision)
{
    return QLatin1Char('D') + integerText(model) + QLatin1String(" rev: ") + integerText(revision);
}

QString commsErrorLine(int32_t model) { return QLatin1String("SPI comms error - SPI Reset") + signedSpaceText(model); }

QString axisBeyondLinkText(int32_t axis)
{
    // An empty text means the axis can be driven; callers use it directly as a tooltip, where
    // empty shows none.
    if (linkDrives(axis)) return {};
    return QStringLiteral("The link drives the chip-select lines of %1 only: no drive can answer on axis %2.")
        .arg(linkedAxes())
        .arg(axis);
}

QString noDriveLine(int32_t axis, bool portOpen)
{
    // The port is tested first because a closed port silences every axis, whatever its number.
    if (!portOpen) return QLatin1String(PortNotOpenText);
    if (linkDrives(axis)) return QLatin1String(DriveNotFoundText);
    return QStringLiteral("%1 (the link drives %2 only)").arg(QLatin1String(DriveNotFoundText), linkedAxes());
}

QString unsavedMarkerText(const UnsavedChanges& unsaved, int32_t axis)
{
    // Works on a copy without the selected axis, which is then judged by itself. With changes on 1
    // and 2 and axis 2 selected, `others` is just 1 and the marker reads "also"; with changes on 1
    // alone it reads "on".
    std::vector<int32_t> others = unsaved.axes();
    std::erase(others, axis);
    const QString marker = QStringLiteral("Unsaved changes");
    if (!unsaved.any(axis))
        return others.empty() ? QString() : QStringLiteral("%1 on %2").arg(marker, axesText(others));
    return others.empty() ? marker : QStringLiteral("%1 (also %2)").arg(marker, axesText(others));
}

QString commsErrorsText(int32_t count) { return QLatin1String("SPI comms Errors = ") + integerText(count); }

QString positionText(int32_t counts) { return pictureText(counts, PositionDigits); }

QString followingErrorText(int32_t counts)
{
    return QLatin1String("Following Error = ") + pictureText(counts, ErrorDigits);
}

QString peakErrorCWText(int32_t counts)
{
    return QLatin1String("Peak Error CW   = ") + pictureText(counts, ErrorDigits);
}

QString peakErrorCCWText(int32_t counts)
{
    return QLatin1String("Peak Error CCW  = ") + pictureText(counts, ErrorDigits);
}

QString currentText(int32_t counts, double ampsPerCount)
{
    return scaled("Motor Current = ", counts, ampsPerCount, " Amps");
}

QString peakCurrentText(int32_t counts, double ampsPerCount)
{
    return scaled("Peak Current  = ", counts, ampsPerCount, " Amps");
}

QString voltageText(int32_t counts, double voltsPerCount)
{
    return scaled("Motor Voltage = ", counts, voltsPerCount, " Volts");
}

QString peakVoltageText(int32_t counts, double voltsPerCount)
{
    return scaled("Peak Voltage  = ", counts, voltsPerCount, " Volts");
}

// Evaluated left to right in double precision: ticks of 0.2 us, 16 loops
// in the buffer (3.2 = 16 x 0.2, exactly so in double precision too).
constexpr double BufferMicrosecondsPerTick = MoveBufferEntries * LoopTickMicroseconds;
// Stops the build if either constant changes so that the product is no longer exactly 3.2, which
// the displayed buffer time relies on.
static_assert(BufferMicrosecondsPerTick == 3.2);

QString effectiveLoopText(int32_t loopPeriodTicks, int32_t interpolPoints)
{
    // Ticks to microseconds, times the interpolation points, then to milliseconds: 250 ticks and 4
    // points give 250 x 0.2 x 4 / 1000 = 0.2 ms.
    const double ms = static_cast<double>(loopPeriodTicks) * LoopTickMicroseconds * interpolPoints / 1000;
    return QLatin1String("Efective Loop: ") + realText(ms) + QLatin1String(" ms");
}

QString spiBufferText(int32_t loopPeriodTicks, int32_t interpolPoints)
{
    // Sixteen times the effective loop: 250 ticks and 4 points give 250 x 3.2 x 4 / 1000 = 3.2 ms.
    const double ms = static_cast<double>(loopPeriodTicks) * BufferMicrosecondsPerTick * interpolPoints / 1000;
    return QLatin1String("SPI Buffer: ") + realText(ms) + QLatin1String(" ms");
}

} // namespace zephan
