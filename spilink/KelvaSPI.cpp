// The six routines libKelvaSPI.so exports. The link's state is one per
// process, all zero when the library loads; loading and unloading touch
// neither the port nor the driver.
#include "spilink/KelvaSPI.h"

#include "spilink/Link.h"

#define KELVASPI_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
kelvaspi::Link spiLink;
}

KELVASPI_EXPORT void SPIopen(void) { spiLink.open(); }

KELVASPI_EXPORT void SPIclose(void) { spiLink.close(); }

KELVASPI_EXPORT int32_t SPIread(int32_t axis, int32_t reg) { return spiLink.read(axis, reg); }

KELVASPI_EXPORT void SPIwrite(int32_t axis, int32_t reg, int32_t value) { spiLink.write(axis, reg, value); }

KELVASPI_EXPORT int32_t SPIStatusReg(void) { return spiLink.statusReg(); }

KELVASPI_EXPORT void SPIrefreshStatusReg(int32_t axis) { spiLink.refreshStatusReg(axis); }
