/*
 * Sends one register frame: the axis's pins are chosen before chip select goes on, because the
 * edges that follow are driven on that pair, and both shifts run under the one select.
 */
#include "spilink/RegisterTransaction.h"

#include "drive/BoardWiring.h"

namespace kelvaspi {

bool registerTransaction(PortPins& pins, BitEngine& engine, int32_t axis, uint8_t command, int width, int32_t data,
                         FrameReply& reply)
{
    if (pins.selectAxisPins(axis) != 0) return false;
    pins.chipSelectOn();
    reply.status = engine.shiftBits(command, zephan::CommandBits);
    reply.data = width != 0 ? engine.shiftBits(data, width) : 0;
    pins.chipSelectOff();
    return true;
}

} // namespace kelvaspi
