/*
 * Turns a selector entry into new bits of register 21. The mode pick does its own read and write
 * under a lease taken here, with a possible question in between. The two timing picks share one
 * helper, which leaves the read and write to changeRegister.
 */
#include "panel/ModeRegisterPicks.h"

#include "drive/DriveRegisterMap.h"
#include "link/SpiLink.h"
#include "panel/UserPrompt.h"
#include "session/Session.h"

namespace zephan {

namespace {

constexpr int SlaveEntry = 2;
constexpr int FieldEntries = 8; // loop time and interpolation codes 0..7

} // namespace

ModeRegisterPicks::ModeRegisterPicks(Session& session, UserPrompt& prompt, std::function<void()> showLoopInfo)
    : session_(session), prompt_(prompt), showLoopInfo_(std::move(showLoopInfo))
{
}

int ModeRegisterPicks::pickMode(int entry)
{
    if (entry < 0 || entry >= static_cast<int>(ModeEntryBits.size()) || session_.reloadPending()) return entry;
    const Lease lease = session_.acquire(QStringLiteral("mode pick"), LeaseKind::Handler);
    if (!lease) return entry;
    const int32_t reg21 = lease.link().read(session_.axis(), RegMode);
    int shown = entry;
    // A No does not cancel the pick: entry 0 is written in place of entry 2, and the return value
    // moves the selector along with the drive.
    if (entry == SlaveEntry &&
        !prompt_.askYesNo(QStringLiteral("Is there a one Master?"), QStringLiteral("Slave mode")))
        shown = 0;
    session_.writeRegister(RegMode, withModeBits(reg21, ModeEntryBits[shown])); // under this lease
    return shown;
}

void ModeRegisterPicks::pickLoopTime(int entry)
{
    pickTimingField(
        entry, [&] { session_.context().LoopPeriodTicks = LoopPeriodTicks(entry); }, withLoopCode);
}

void ModeRegisterPicks::pickInterpolation(int entry)
{
    pickTimingField(
        entry, [&] { session_.context().InterpolPoints = InterpolPoints(entry); }, withInterpolCode);
}

void ModeRegisterPicks::pickTimingField(int entry, const std::function<void()>& bringContextAlong,
                                        int32_t (*withCode)(int32_t reg21, int32_t code))
{
    if (entry < 0 || entry >= FieldEntries) return;
    // The context follows the entry before the register is tried and whatever changeRegister does,
    // so the two can differ when nothing is written.
    bringContextAlong();
    session_.changeRegister(RegMode, [&](int32_t reg21) { return withCode(reg21, entry); });
    showLoopInfo();
}

void ModeRegisterPicks::showLoopInfo()
{
    if (showLoopInfo_) showLoopInfo_();
}

} // namespace zephan
