#pragma once
#include "freqresp/ControlLaw.h"

#include <QString>

namespace zephan {

// "Kp 100, Ki 0, Kd 0, Kd index 3": how the programs name a set of gains.
QString gainsText(const freqresp::DriveGains& gains);

} // namespace zephan
