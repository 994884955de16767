/*
 * Turns sweep figures, points, gains and progress into short display lines. The functions keep no
 * state and work from their arguments alone. Figures that may be missing fall back to the caller's
 * `absent` text, while the point marks and the unsure list come back empty when there is nothing
 * to tell.
 */
#include "freqrun/SweepTexts.h"

#include <QStringList>

#include <cmath>

namespace zephan {

namespace {

// Rounds to whole seconds, halves away from zero: 12600 ms reads 13, and 400 ms reads 0.
QString seconds(double ms) { return QString::number(std::lround(ms / 1000.0)); }

} // namespace

QString figureText(const std::optional<double>& value, const char* unit, const QString& absent)
{
    return value ? QStringLiteral("%1 %2").arg(*value, 0, 'f', 1).arg(QLatin1String(unit)) : absent;
}

QString gainMarginText(const freqresp::LoopFigures& f, const QString& absent)
{
    // An exact margin wins over a bound. With neither, figureText gives `absent`; past this line
    // the bound is sure to be set.
    if (f.gainMarginDb || !f.gainMarginBound) return figureText(f.gainMarginDb, "dB", absent);
    return QStringLiteral("above %1 Hz, at least %2 dB")
        .arg(f.gainMarginBound->aboveHz, 0, 'f', 1)
        .arg(f.gainMarginBound->atLeastDb, 0, 'f', 1);
}

QString peakSensitivityText(const std::optional<freqresp::PeakSensitivity>& peak, const QString& absent)
{
    return peak ? QStringLiteral("%1 dB at %2 Hz").arg(peak->db, 0, 'f', 1).arg(peak->hz, 0, 'f', 1) : absent;
}

QString gainsText(const freqresp::DriveGains& g)
{
    return QStringLiteral("Kp %1, Ki %2, Kd %3, Kd index %4").arg(g.kp).arg(g.ki).arg(g.kd).arg(g.kdIndex);
}

QString pointMarks(const freqresp::SweepPoint& p)
{
    QStringList marks;
    if (p.atTravelLimit) marks << QStringLiteral("travel limit");
    if (p.currentHeld) marks << QStringLiteral("held down by the current");
    if (p.overCurrent) marks << QStringLiteral("over 60 % of the current limit");
    if (p.attempts > 1) marks << QStringLiteral("%1 tries").arg(p.attempts);
    if (!p.warning.empty()) marks << QStringLiteral("unsure: ") + QString::fromStdString(p.warning);
    // The leading space lets a caller append the marks straight to a point's text.
    return marks.isEmpty() ? QString() : QStringLiteral(" (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString unsurePointsText(const freqresp::SweepResult& sweep)
{
    QStringList hz;
    for (const freqresp::SweepPoint& p : sweep.points)
        if (!p.warning.empty()) hz << QStringLiteral("%1 Hz").arg(p.plan.hz, 0, 'f', 2);
    if (hz.isEmpty()) return {};
    return QStringLiteral("%1 %2 unsure: ")
               .arg(hz.size())
               .arg(hz.size() == 1 ? QStringLiteral("point") : QStringLiteral("points")) +
           hz.join(QStringLiteral(", "));
}

QString sweepProgressText(const freqresp::SweepProgress& p)
{
    return QStringLiteral("point %1 of %2, %3 Hz, %4 s of about %5 s")
        .arg(p.pointsDone)
        .arg(p.pointsPlanned)
        .arg(p.lastHz, 0, 'f', 1)
        .arg(seconds(p.elapsedMs), seconds(p.estimatedTotalMs));
}

QString estimatedTimeText(double totalMs, int points, double loopMs)
{
    // The loop time takes four significant digits without trailing zeros: 4.0 reads 4, and 3.98765
    // reads 3.988.
    return QStringLiteral("about %1 s for %2 points at an effective loop of %3 ms")
        .arg(seconds(totalMs))
        .arg(points)
        .arg(loopMs, 0, 'g', 4);
}

} // namespace zephan
