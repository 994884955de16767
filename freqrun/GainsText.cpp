/*
 * Writes the four gains into one line of text by position.
 */
#include "freqrun/GainsText.h"

namespace zephan {

QString gainsText(const freqresp::DriveGains& g)
{
    return QStringLiteral("Kp %1, Ki %2, Kd %3, Kd index %4").arg(g.kp).arg(g.ki).arg(g.kd).arg(g.kdIndex);
}

} // namespace zephan
