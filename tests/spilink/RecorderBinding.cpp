/*
 * Finds the recorder's routines by name at run time among the libraries already loaded, so a test
 * can report their absence itself. The constructor fills the pointers, and events then copies the
 * log out entry by entry.
 */
#include "RecorderBinding.h"

#include <dlfcn.h>

namespace {
template <typename F>
void bind(F& function, const char* name)
{
    function = reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}
} // namespace

std::ostream& operator<<(std::ostream& out, const PortEvent& event)
{
    return out << static_cast<char>(event.kind) << '(' << event.address << ", 0x" << std::hex << event.value << std::dec
               << ')';
}

RecorderBinding::RecorderBinding()
{
    bind(reset_, "RecorderReset");
    bind(setIdleHigh_, "RecorderSetIdleHigh");
    bind(queueBits_, "RecorderQueueBits");
    bind(setControl_, "RecorderSetControl");
    bind(eventCount_, "RecorderEventCount");
    bind(eventAt_, "RecorderEventAt");
    // loaded looks at eventAt_ alone, so one missing routine must clear it.
    if (!reset_ || !setIdleHigh_ || !queueBits_ || !setControl_ || !eventCount_) eventAt_ = nullptr;
}

std::vector<PortEvent> RecorderBinding::events() const
{
    std::vector<PortEvent> out;
    for (int32_t i = 0, n = eventCount_(); i < n; ++i) {
        const RecorderEvent e = eventAt_(i);
        out.push_back({e.kind, e.address, e.value});
    }
    return out;
}
