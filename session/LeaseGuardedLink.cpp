/*
 * Checks the calling thread against the admitted one anew for each transaction, so a change of
 * owner takes effect from the very next read or write.
 */
#include "session/LeaseGuardedLink.h"

#include "session/RealtimeScheduling.h"

#include <QtGlobal>

namespace zephan {

bool LeaseGuardedLink::admitted()
{
    if (admitsThisThread()) {
        // A refused call never sleeps here.
        restIfRealtimeBusy();
        return true;
    }
    refusals_.fetch_add(1);
#ifndef NDEBUG
    if (fatalInDebug_) qFatal("a link transaction without the session's lease");
#endif
    return false;
}

int32_t LeaseGuardedLink::read(int32_t axis, int32_t reg) { return admitted() ? link_.read(axis, reg) : 0; }

void LeaseGuardedLink::write(int32_t axis, int32_t reg, int32_t value)
{
    if (admitted()) link_.write(axis, reg, value);
}

} // namespace zephan
