#pragma once
// Extra C routines of the recording port driver (a libkelvaport.so of its
// own that the link tests put first on the library search path). Tests bind
// them with dlsym; see RecorderBinding.h.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// What the link did to the driver, in call order.
enum RecorderEventKind {
    RecorderOpen = 'O',       // OpenPortDriver
    RecorderClose = 'C',      // ClosePortDriver
    RecorderHardAccess = 'H', // SetHardAccess, value = its argument
    RecorderRead = 'R',       // ReadPort, value = what it returned
    RecorderWrite = 'W',      // WritePort
};

typedef struct {
    int32_t kind;
    int32_t address;
    int32_t value;
} RecorderEvent;

// Empties the log and the bit queue; data-in idles high, control reads 0x04.
void RecorderReset(void);
// The level data-in shows whenever no queued bit is waiting.
void RecorderSetIdleHigh(int32_t high);
// Appends `count` bits of `bits`, least significant first; each status
// register read answers the next one.
void RecorderQueueBits(uint32_t bits, int32_t count);
// The value the control register holds; writes to it change it.
void RecorderSetControl(int32_t value);
int32_t RecorderEventCount(void);
RecorderEvent RecorderEventAt(int32_t index);

#ifdef __cplusplus
}
#endif
