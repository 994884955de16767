#pragma once
// C interface of libkelvaport.so, the port-I/O driver. Addresses: the data
// register at the port base, +1 status, +2 control; any other address reads
// 0xFF and ignores writes.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t OpenPortDriver(void);
void ClosePortDriver(void);
void SetHardAccess(int32_t on);
int32_t ReadPort(int32_t address);
void WritePort(int32_t address, int32_t value);

// The text of the last OpenPortDriver failure: copied into `buffer` cut to
// `size` bytes with its NUL, and its full length returned; 0 when the last
// open succeeded (or none was made). A program binds it by name, so an older
// driver without it still serves.
int32_t PortOpenError(char* buffer, int32_t size);
// The same for the last ClosePortDriver: what could not be finished, such
// as the virtual bench's state that could not be saved; 0 when all went well.
int32_t PortCloseError(char* buffer, int32_t size);

#ifdef __cplusplus
}
#endif
