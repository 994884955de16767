#pragma once
// How a sweep's figures, points and progress read, in the window and in
// zephanctl alike.
#include "freqresp/ControlLaw.h"
#include "freqresp/LoopFigures.h"
#include "freqresp/SweepResult.h"

#include <QString>

#include <optional>

namespace zephan {

inline const QString NoneInRangeText = QStringLiteral("none in range");

// "27.2 Hz", or `absent` where the points do not reach the figure.
QString figureText(const std::optional<double>& value, const char* unit, const QString& absent = NoneInRangeText);
// "22.4 dB"; "above 63.1 Hz, at least 20.0 dB" where the points only bound
// it; or `absent`.
QString gainMarginText(const freqresp::LoopFigures& figures, const QString& absent = NoneInRangeText);
// "4.8 dB at 27.1 Hz", or `absent`.
QString peakSensitivityText(const std::optional<freqresp::PeakSensitivity>& peak,
                            const QString& absent = NoneInRangeText);
// "Kp 100, Ki 0, Kd 0, Kd index 3".
QString gainsText(const freqresp::DriveGains& gains);
// What set a point apart, " (travel limit, held down by the current, 2 tries)";
// empty for a plain point.
QString pointMarks(const freqresp::SweepPoint& point);
// The points that are unsure beyond their error bars: "2 points unsure: 63.10
// Hz, 100.00 Hz"; empty when none is.
QString unsurePointsText(const freqresp::SweepResult& sweep);

// "point 7 of 15, 25.1 Hz, 6 s of about 13 s".
QString sweepProgressText(const freqresp::SweepProgress& progress);
// "about 13 s for 15 points at an effective loop of 4 ms".
QString estimatedTimeText(double totalMs, int points, double loopMs);

} // namespace zephan
