#include "warnings/StatusWatch.h"

#include "drive/DriveRegisterMap.h"

namespace zephan {

namespace {

constexpr int32_t AllOnes = 0xFF;
constexpr int32_t AllZeros = 0;
// One odd byte may be a glitch; two in a row are not.
constexpr int MinReads = 2;

} // namespace

void StatusWatch::see(double ms, int32_t status)
{
    const bool suspect = status == AllOnes || status == AllZeros;
    if (open_.reads > 0 && status == open_.value) {
        open_.toMs = ms;
        ++open_.reads;
    } else {
        close(open_, closed_);
        open_ = suspect ? Stretch{status, ms, ms, 1} : Stretch{};
    }
    if (!suspect && (status & StatusFaultBit) && !faultAtMs_) faultAtMs_ = ms;
}

void StatusWatch::close(const Stretch& s, RunWarnings& into) const
{
    if (s.reads < MinReads) return;
    const bool ones = s.value == AllOnes;
    into.add(ones ? WarningKind::DriveLost : WarningKind::Garbled, s.fromMs,
             std::to_string(s.reads) + " status reads of " + std::to_string(s.value), s.toMs);
}

RunWarnings StatusWatch::warnings() const
{
    RunWarnings all = closed_;
    close(open_, all);
    return all;
}

} // namespace zephan
