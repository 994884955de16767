/*
 * Orders a save under the caller's lease, slowing the poll before the order and requesting the
 * reload only after it.
 */
#include "panel/EepromSaveOrder.h"

#include "drive/MaintenanceOrders.h"
#include "session/Session.h"

namespace zephan {

void orderSaveOnAxis(Session& session, SpiLink& link, int32_t axis)
{
    const bool selected = axis == session.axis();
    if (selected) session.setPollInterval(PollIntervalSlowMs);
    orderEepromSave(link, axis);
    session.unsaved().forget(axis);
    if (selected) session.requestReload();
}

} // namespace zephan
