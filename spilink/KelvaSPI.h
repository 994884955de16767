#pragma once
// C interface of libKelvaSPI.so: the SPI link to the drives. Every register
// routine is one framed transaction on the port; none reports an error.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void SPIopen(void);
void SPIclose(void);
int32_t SPIread(int32_t axis, int32_t reg);
void SPIwrite(int32_t axis, int32_t reg, int32_t value);
int32_t SPIStatusReg(void);
void SPIrefreshStatusReg(int32_t axis);

#ifdef __cplusplus
}
#endif
