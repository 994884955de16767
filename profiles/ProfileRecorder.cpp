#include "profiles/ProfileRecorder.h"

#include "drive/DriveRegisterMap.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace zephan {

namespace {

constexpr double LateFeedMs = 1.0;
constexpr double MinReadShare = 0.1;

} // namespace

double ProfileRecorder::steadyMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ProfileRecorder::ProfileRecorder(ProfileDrive& drive, ProfileProbe& probe, Clock clock)
    : drive_(drive), probe_(probe), clock_(std::move(clock))
{
}

void ProfileRecorder::start(ProfileKind kind, double effectiveLoopMs, const ProfileState& planned)
{
    record_ = ProfileRecord{};
    record_.kind = kind;
    record_.effectiveLoopMs = effectiveLoopMs;
    record_.planned = planned;
    record_.startedAt = std::chrono::system_clock::now();
    statusWatch_ = {};
    originMs_ = clock_();
    active_ = true;
    feeding_ = false;
    lastFullMs_ = -1;
    lastMoveStartMs_ = -1;
    nextFeedDueMs_ = -1;
    readShare_ = 1.0;
}

void ProfileRecorder::stop(bool stopped)
{
    if (active_) {
        record_.endMs = elapsedMs();
        record_.stopped = stopped;
    }
    active_ = false;
}

void ProfileRecorder::readPositionBefore() { record_.positionBefore = probe_.readPosition(); }
void ProfileRecorder::readPositionAfter() { record_.positionAfter = probe_.readPosition(); }

double ProfileRecorder::bufferedMs() const
{
    return lastMoveStartMs_ < 0 ? 0.0 : std::max(0.0, lastMoveStartMs_ + record_.effectiveLoopMs - elapsedMs());
}

bool ProfileRecorder::settled() const { return bufferedMs() <= 0 && elapsedMs() >= record_.movesEndMs() + SettleMs; }

// The link's cost is the quickest frame seen: a slower one was held up by
// the machine, not the link, and the clock checked before each read already
// stops a slice that such hold-ups have used up.
void ProfileRecorder::measure(double& estimate, double sampleMs)
{
    if (sampleMs > 0 && (estimate <= 0 || sampleMs < estimate)) estimate = sampleMs;
}

int32_t ProfileRecorder::readStatus()
{
    const double before = elapsedMs();
    if (!feeding_) {
        feeding_ = true;
        feedStartMs_ = before;
        feedDueMs_ = nextFeedDueMs_ < 0 ? before : nextFeedDueMs_;
        if (active_) record_.feeds.push_back(before);
    }
    const int32_t status = drive_.readStatus();
    const double after = elapsedMs();
    if (active_) {
        measure(costs_.statusReadMs, after - before);
        lastFullMs_ = hasMoveRoom(status) ? -1 : after;
        statusWatch_.see(after, status);
    }
    return status;
}

int32_t ProfileRecorder::writeMove(int64_t steps)
{
    const double before = elapsedMs();
    const int32_t status = drive_.writeMove(steps);
    if (!active_) return status;
    const double after = elapsedMs();
    measure(costs_.registerReadMs, std::max(0.0, after - before - costs_.statusReadMs));
    lastFullMs_ = hasMoveRoom(status) ? -1 : after;
    statusWatch_.see(after, status);
    record_.moves.push_back({before, saturatedMove(steps)});
    lastMoveStartMs_ = lastMoveStartMs_ < 0 ? before : std::max(before, lastMoveStartMs_ + record_.effectiveLoopMs);
    return status;
}

int ProfileRecorder::movesInBuffer(double now) const
{
    const double loop = record_.effectiveLoopMs;
    if (!(loop > 0)) return 0;
    if (lastFullMs_ >= 0)
        return std::max(0, MoveBufferEntries - static_cast<int>(std::ceil((now - lastFullMs_) / loop)));
    return std::min(MoveBufferEntries - 1, static_cast<int>(std::floor(bufferedMs() / loop)));
}

int ProfileRecorder::sampleBeforeNextFeed(double feedPeriodMs)
{
    feeding_ = false;
    if (!active_) return 0;
    const double now = elapsedMs();
    // As a precise timer schedules: a period after the last due time, or
    // after this feed began when that one was missed altogether.
    double nextFeed = feedDueMs_ + feedPeriodMs;
    if (nextFeed < feedStartMs_) nextFeed = feedStartMs_ + feedPeriodMs;
    nextFeedDueMs_ = nextFeed;
    // A feed that began late says the machine is busy: the reads (which keep
    // the processor busy) then take a smaller share of the free time, so the
    // scheduler wakes the next feed on time; on-time feeds win it back.
    readShare_ = feedStartMs_ - feedDueMs_ > LateFeedMs ? std::max(MinReadShare, readShare_ / 2)
                                                        : std::min(1.0, readShare_ + 0.1);
    nextFeed = now + readShare_ * (nextFeed - now);
    if (costs_.registerReadMs > 0 && !linkHasRoomToRecord(record_.effectiveLoopMs, costs_))
        record_.noRoomWhileFeeding = true;
    const int reads = errorReadsBeforeFeeding({record_.effectiveLoopMs, movesInBuffer(now), nextFeed - now}, costs_);
    return sample(reads, nextFeed);
}

int ProfileRecorder::sampleFor(double sliceMs)
{
    feeding_ = false;
    if (!active_) return 0;
    const double readMs = costs_.registerReadMs > 0 ? costs_.registerReadMs : sliceMs;
    return sample(static_cast<int>(sliceMs / readMs) + 1, elapsedMs() + sliceMs);
}

// Up to `reads` error reads, none begun that would end after `untilMs`; the
// position first (when wanted), in the room of two reads, when there is room
// for more.
int ProfileRecorder::sample(int reads, double untilMs)
{
    if (!reads_) return 0;
    const double readMs = costs_.registerReadMs > 0 ? costs_.registerReadMs : 0.3;
    const auto fits = [&] { return elapsedMs() + readMs <= untilMs; };
    if (positionReads_ && reads > 2 && fits()) {
        record_.positions.push_back({elapsedMs(), probe_.readPosition()});
        reads -= 2;
    }
    int done = 0;
    for (; done < reads && fits(); ++done) {
        const double before = elapsedMs();
        const int32_t error = probe_.readFollowingError();
        const double after = elapsedMs();
        measure(costs_.registerReadMs, after - before);
        record_.errors.push_back({(before + after) / 2, error});
    }
    record_.endMs = elapsedMs();
    return done;
}

} // namespace zephan
