/*
 * Follows the status bytes in the order they come and turns stretches of 255 or 0 into warnings.
 * One stretch is open at a time; a different status closes it into the finished warnings, and
 * asking for the warnings closes the open one in a copy, so watching can go on afterwards.
 */
#include "warnings/StatusWatch.h"

#include "drive/DriveRegisterMap.h"

namespace zephan {

namespace {

constexpr int32_t AllOnes = 0xFF;
constexpr int32_t AllZeros = 0;
// One odd byte may be a glitch; two in a row are not.
constexpr int MinReads = 2;
// As for the reads of a register (StretchRules::restartMaxMs).
constexpr double RestartMaxMs = 100;

} // namespace

void StatusWatch::see(double ms, int32_t status)
{
    const bool suspect = status == AllOnes || status == AllZeros;
    if (open_.reads > 0 && status == open_.value) {
        open_.toMs = ms;
        ++open_.reads;
    } else {
        close(open_, closed_, ms);
        open_ = suspect ? Stretch{status, ms, ms, 1} : Stretch{};
    }
    // 255 has every bit set, the fault bit too, so a suspect byte must not count as a trip.
    if (!suspect && (status & StatusFaultBit) && !faultAtMs_) faultAtMs_ = ms;
}

void StatusWatch::close(const Stretch& s, RunWarnings& into, std::optional<double> answeredAtMs) const
{
    if (s.reads < MinReads) return;
    const bool ones = s.value == AllOnes;
    // 255 from 40 ms and another status at 120 ms makes 80 ms, a restart; at 150 ms it would be a
    // lost drive.
    const bool restarted = ones && answeredAtMs && *answeredAtMs - s.fromMs <= RestartMaxMs;
    std::string detail = std::to_string(s.reads) + " status reads of " + std::to_string(s.value);
    if (restarted) detail += ", then it answered again";
    into.add(restarted ? WarningKind::DriveReset
             : ones    ? WarningKind::DriveLost
                       : WarningKind::Garbled,
             s.fromMs, detail, answeredAtMs.value_or(s.toMs));
}

RunWarnings StatusWatch::warnings() const
{
    RunWarnings all = closed_;
    close(open_, all, std::nullopt);
    return all;
}

} // namespace zephan
