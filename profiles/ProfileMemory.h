#pragma once
#include "profiles/ProfileState.h"

#include <QString>

namespace zephan {

// What the test profile window keeps while it is closed: the parameters and
// the generators' state, and the texts of the three parameter fields, so a
// reopened window shows (and reads) what the user left there, auto-reversed
// steps included. The program keeps one for its whole run; tests make their own.
struct ProfileMemory {
    ProfileState state;
    QString cyclesText = QStringLiteral("1000");
    QString stepsText = QStringLiteral("20");
    QString accelText = QStringLiteral("0.5");

    static ProfileMemory& programWide();
};

} // namespace zephan
