#pragma once
// What a pick in one of the three selectors of register 21 does: the mode,
// the servo loop time and the SPI interpolation. Each pick reads register 21
// afresh, changes its own field and writes the register back through the
// session's write path, under one lease, so the other two fields keep what
// the drive holds. While a reload is pending nothing is read, written or
// asked: the loop time and interpolation selectors then only bring
// LoopPeriodTicks and InterpolPoints along with the entry shown. A mode pick
// holds its lease from its read to its write, question included.
#include <cstdint>
#include <functional>

namespace zephan {

class Session;
class UserPrompt;

class ModeRegisterPicks {
public:
    ModeRegisterPicks(Session& session, UserPrompt& prompt, std::function<void()> showLoopInfo);

    // Returns the entry the mode selector shows afterwards: the one picked, or
    // entry 0 when the slave question was answered No. Entry -1 (no
    // selection) and unknown entries run nothing.
    int pickMode(int entry);
    void pickLoopTime(int entry);
    void pickInterpolation(int entry);

private:
    Session& session_;
    UserPrompt& prompt_;
    std::function<void()> showLoopInfo_;

    // A loop time or interpolation pick: the context follows `entry`, and
    // the session's write path lets `withCode` put it into register 21.
    void pickTimingField(int entry, const std::function<void()>& bringContextAlong,
                         int32_t (*withCode)(int32_t reg21, int32_t code));
    void showLoopInfo();
};

} // namespace zephan
