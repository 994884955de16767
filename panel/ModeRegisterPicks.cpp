#include "ModeRegisterPicks.h"

#include "DriveRegisterMap.h"
#include "SpiLink.h"
#include "TuningContext.h"
#include "UserPrompt.h"

namespace zephan {

namespace {

constexpr int SlaveEntry = 2;
constexpr int FieldEntries = 8; // loop time and interpolation codes 0..7

} // namespace

ModeRegisterPicks::ModeRegisterPicks(TuningContext& context, SpiLink& link, UserPrompt& prompt,
                                     std::function<void()> showLoopInfo)
    : context_(context), link_(link), prompt_(prompt), showLoopInfo_(std::move(showLoopInfo))
{
}

int ModeRegisterPicks::pickMode(int entry)
{
    if (entry < 0 || entry >= static_cast<int>(ModeEntryBits.size()) || context_.ReloadPending)
        return entry;
    const int32_t reg21 = link_.read(context_.CurrentAxis, RegMode);
    int shown = entry;
    if (entry == SlaveEntry && !prompt_.askYesNo(QStringLiteral("Is there a one Master?"), QStringLiteral("Slave mode")))
        shown = 0;
    link_.write(context_.CurrentAxis, RegMode, withModeBits(reg21, ModeEntryBits[shown]));
    return shown;
}

void ModeRegisterPicks::pickLoopTime(int entry)
{
    pickTimingField(entry, [&] { context_.LoopPeriodTicks = LoopPeriodTicks(entry); }, withLoopCode);
}

void ModeRegisterPicks::pickInterpolation(int entry)
{
    pickTimingField(entry, [&] { context_.InterpolPoints = InterpolPoints(entry); }, withInterpolCode);
}

void ModeRegisterPicks::pickTimingField(int entry, const std::function<void()>& bringContextAlong,
                                        int32_t (*withCode)(int32_t reg21, int32_t code))
{
    if (entry < 0 || entry >= FieldEntries)
        return;
    bringContextAlong();
    if (!context_.ReloadPending) {
        const int32_t reg21 = link_.read(context_.CurrentAxis, RegMode);
        link_.write(context_.CurrentAxis, RegMode, withCode(reg21, entry));
    }
    showLoopInfo();
}

void ModeRegisterPicks::showLoopInfo()
{
    if (showLoopInfo_)
        showLoopInfo_();
}

} // namespace zephan
