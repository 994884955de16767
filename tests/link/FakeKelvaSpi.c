/* A stand-in link library for the binding test: it counts its calls in a
 * global the test reads back. The "partial" build leaves out SPIread. */
#include <stdint.h>

int32_t fakeCalls[4]; /* open, close, read, write */
int32_t fakeLastWrite[3];

void SPIopen(void) { ++fakeCalls[0]; }
void SPIclose(void) { ++fakeCalls[1]; }
#ifndef WITHOUT_SPIREAD
int32_t SPIread(int32_t axis, int32_t reg)
{
    ++fakeCalls[2];
    return axis * 1000 + reg;
}
#endif
void SPIwrite(int32_t axis, int32_t reg, int32_t value)
{
    ++fakeCalls[3];
    fakeLastWrite[0] = axis;
    fakeLastWrite[1] = reg;
    fakeLastWrite[2] = value;
}
