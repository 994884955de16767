#pragma once
#include "spilink/BitEngine.h"
#include "spilink/PortPins.h"

namespace kelvaspi {

struct FrameReply {
    int32_t status = 0; // the byte received during the command byte
    int32_t data = 0;   // the data bits received, not sign-extended
};

// One frame on `axis`: chip select on, the command byte (the drive's status
// byte comes back), `width` data bits (0, 8, 16 or 32), chip select off.
// An axis without pins gets no frame and no port access: returns false.
bool registerTransaction(PortPins& pins, BitEngine& engine, int32_t axis, uint8_t command, int width, int32_t data,
                         FrameReply& reply);

} // namespace kelvaspi
