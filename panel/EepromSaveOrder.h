#pragma once
// The EEPROM save as "Save EEPROM" orders it, on any axis. Shared by the
// button (the selected axis, after its question) and by the offer that
// closes a parameter copy or load (the axis written to, selected or not).
#include <cstdint>

namespace zephan {

class Session;
class SpiLink;

// Under the caller's lease: the drive on `axis` stores its working registers
// and the record of that axis's unsaved changes is forgotten. On the selected
// axis the poll slows and the panel reloads, as after the button; another
// axis is not polled, so nothing more is due.
void orderSaveOnAxis(Session& session, SpiLink& link, int32_t axis);

} // namespace zephan
