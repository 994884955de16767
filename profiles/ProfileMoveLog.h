#pragma once
#include "profiles/ProfileDrive.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zephan {

// The moves of a run as they go out: the time from the start, the steps as
// written and the status byte read after each; a CSV of them on request.
class ProfileMoveLog final : public ProfileDrive {
public:
    struct Move {
        double ms;
        int32_t steps;
        int32_t status;
    };

    explicit ProfileMoveLog(ProfileDrive& drive) : drive_(drive) {}
    void restart();
    int32_t readStatus() override { return drive_.readStatus(); }
    int32_t writeMove(int64_t steps) override;

    const std::vector<Move>& moves() const { return moves_; }
    int64_t totalSteps() const;
    // move,time_ms,steps,status
    std::string csv() const;

private:
    ProfileDrive& drive_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::vector<Move> moves_;
};

} // namespace zephan
