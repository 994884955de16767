/*
 * Passes moves through to the wrapped drive and lists them as they go; the total and the CSV are
 * computed from that list.
 */
#include "profiles/ProfileMoveLog.h"

#include "drive/DriveRegisterMap.h"

#include <cstdio>

namespace zephan {

void ProfileMoveLog::restart()
{
    // Clock and list are reset together, so the times kept all count from the same start.
    start_ = std::chrono::steady_clock::now();
    moves_.clear();
}

int32_t ProfileMoveLog::writeMove(int64_t steps)
{
    const int32_t status = drive_.writeMove(steps);
    // Taken once the write has returned, so it includes the status read.
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    // Keeps the saturated value, so the total adds up what was written rather than what was asked
    // for.
    moves_.push_back({ms, saturatedMove(steps), status});
    return status;
}

int64_t ProfileMoveLog::totalSteps() const
{
    int64_t total = 0;
    for (const Move& move : moves_) total += move.steps;
    return total;
}

std::string ProfileMoveLog::csv() const
{
    std::string text = "move,time_ms,steps,status\n";
    char line[80];
    for (size_t i = 0; i < moves_.size(); ++i) {
        std::snprintf(line, sizeof line, "%zu,%.3f,%d,%d\n", i + 1, moves_[i].ms, moves_[i].steps, moves_[i].status);
        text += line;
    }
    return text;
}

} // namespace zephan
