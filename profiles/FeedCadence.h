#pragma once

namespace zephan {

// How often a profile run feeds the drive's move buffer: 10 ms while the
// buffer lasts 40 ms or more (the factory 4 ms loop), a quarter of the
// buffer below that, so a feed at short loops finds at least three quarters
// of the buffer to refill before it runs dry, never more often than every
// millisecond. An unknown loop timing feeds every 10 ms.
double feedPeriodMs(double effectiveLoopMs);

} // namespace zephan
