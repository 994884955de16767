#include "profiles/ProfileRun.h"

#include "drive/DriveRegisterMap.h"
#include "profiles/FeedCadence.h"
#include "profiles/ProfileRemaining.h"
#include "session/Session.h"

#include <limits>

namespace zephan {

namespace {

using Clock = std::chrono::steady_clock;

Clock::duration milliseconds(double ms)
{
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
}

// With nothing left to feed the link is the recording's alone.
constexpr double SettleSliceMs = 10.0;

} // namespace

ProfileRun::ProfileRun(Session& session, ProfileRecorder::Clock clock, QObject* parent)
    : QObject(parent), session_(session), clock_(std::move(clock))
{
    // The program's end stops a run as STOP does.
    connect(&session_, &Session::closing, this, &ProfileRun::stop);
}

ProfileRun::~ProfileRun() { stop(); }

bool ProfileRun::isRunning() const { return worker_.running(); }

bool ProfileRun::start(const Settings& settings)
{
    if (!settings.tick) return false;
    // Refused while any run holds the link, this one's own included.
    Lease lease = session_.acquire(Client, LeaseKind::Run);
    if (!lease) return false;
    lease_ = std::move(lease);
    settings_ = settings;
    state_ = settings.state;
    ended_ = false;
    stalled_ = false;
    stopAsked_ = false;
    edits_ = {};
    realTimeRead_.store(settings.realTimeRead);
    settleLeftMs_.store(-1);
    session_.clearPeakErrors();

    const TuningContext& context = session_.context();
    const double loopMs = EffectiveLoopMs(context.LoopPeriodTicks, context.InterpolPoints);
    axis_ = session_.axis();
    checks_ = {};
    checks_.model = context.DriveModel;
    checks_.servoLoopMs = EffectiveLoopMs(context.LoopPeriodTicks, 1);
    checks_.feedPeriodMs = feedPeriodMs(loopMs);
    checks_.models = ModelWatch(context.DriveModel);
    drive_ = std::make_unique<SpiProfileDrive>(axis_, lease_.link());
    recorder_ = std::make_unique<ProfileRecorder>(*drive_, *drive_, clock_);
    moves_ = std::make_unique<ProfileMoveLog>(*recorder_);
    // Without the error reads the recorder still times the moves, for the
    // time remaining.
    recorder_->start(settings.kind, loopMs, state_);
    recorder_->setReads(settings.record);
    recorder_->describe(session_.axis(), context.DriveModel);
    remainingMs_.store(movesLeftMs());
    emit started();

    worker_.start(
        this,
        [this] {
            lease_.bindToCurrentThread();
            // In the wait before the first feed, and after the last read.
            checks_.start = readDriveAtStart(lease_.link(), axis_, checks_.servoLoopMs);
            work(checks_.feedPeriodMs);
            checks_.end = readDriveAtEnd(lease_.link(), axis_);
        },
        [this] { finish(); });
    return true;
}

// With the recording, where the axis stands before the first feed and after
// the run: the moves stay back to back between.
void ProfileRun::work(double feedMs)
{
    if (settings_.record) recorder_->readPositionBefore();
    feed(feedMs);
    if (settings_.record) recorder_->readPositionAfter();
}

void ProfileRun::feed(double feedMs)
{
    // The first feed comes one profile tick after the start, as a started
    // timer's first tick does.
    auto due = Clock::now() + std::chrono::milliseconds(ProfileTickMs);
    if (waitUntil(due)) return;
    auto lastMoveAt = Clock::now();
    for (;;) {
        applyEdits();
        const size_t movesBefore = moves_->moves().size();
        const TickOutcome outcome = settings_.tick(state_, *moves_);
        if (settings_.record) checkModel();
        if (moves_->moves().size() != movesBefore) lastMoveAt = Clock::now();
        if (outcome != TickOutcome::EndedBeforeMoves && realTimeRead_.load() &&
            session_.refreshOnRun() == Session::LiveRead::FiguresDue)
            emit figuresDue(state_);
        remainingMs_.store(movesLeftMs());
        if (outcome != TickOutcome::Running) break;
        if (settings_.stallLimitMs > 0 && Clock::now() - lastMoveAt > milliseconds(settings_.stallLimitMs)) {
            stalled_ = true;
            return;
        }
        // A missed feed is not made up in a burst: the next one is a period on.
        due += milliseconds(feedMs);
        if (due < Clock::now()) due = Clock::now() + milliseconds(feedMs);
        if (settings_.record) {
            recorder_->setPositionReads(!realTimeRead_.load());
            recorder_->sampleBeforeNextFeed(feedMs);
        }
        if (waitUntil(due)) return;
    }
    ended_ = true;
    if (recorded()) recordSettle();
}

// The drive still works through the moves it buffered; the recording goes on
// until they have run and the settle after them is over, under the same lease.
void ProfileRun::recordSettle()
{
    while (!recorder_->settled()) {
        {
            std::lock_guard lock(mutex_);
            if (stopAsked_) break;
        }
        settleLeftMs_.store(recorder_->record().movesEndMs() + SettleMs - recorder_->elapsedMs());
        recorder_->sampleFor(SettleSliceMs);
        checkModel();
    }
    settleLeftMs_.store(-1);
}

// With the recording, once a feed and a settle slice: the status bytes and
// error reads of a link that garbles may still look like a drive's; the
// model register does not. Without it the run reads nothing but its stream.
void ProfileRun::checkModel()
{
    const double before = recorder_->elapsedMs();
    const int32_t model = lease_.link().read(axis_, RegModel);
    checks_.models.see((before + recorder_->elapsedMs()) / 2, model);
}

bool ProfileRun::waitUntil(Clock::time_point due)
{
    std::unique_lock lock(mutex_);
    return wake_.wait_until(lock, due, [this] { return stopAsked_; });
}

std::optional<double> ProfileRun::settleLeftMs() const
{
    const double left = settleLeftMs_.load();
    if (left < 0) return std::nullopt;
    return left;
}

double ProfileRun::movesLeftMs() const
{
    const auto moves = movesToWrite(settings_.kind, state_);
    return moves ? *moves * recorder_->record().effectiveLoopMs + recorder_->bufferedMs()
                 : std::numeric_limits<double>::infinity();
}

void ProfileRun::stop()
{
    if (!isRunning()) return;
    {
        std::lock_guard lock(mutex_);
        stopAsked_ = true;
    }
    wake_.notify_all();
    waitFor(-1);
}

bool ProfileRun::waitFor(int ms) { return worker_.wait(ms); }

void ProfileRun::finish()
{
    recorder_->stop(!ended_);
    RunWarnings warnings = profileRunWarnings(recorder_->record(), recorder_->statusWatch(), checks_);
    if (const std::string why = scheduling() ? schedulingWarning(*scheduling()) : ""; !why.empty())
        warnings.add(WarningKind::NormalScheduling, 0, why);
    recorder_->setWarnings(std::move(warnings));
    // The session's record of the drive, written on its own thread.
    session_.context().LastStatus = drive_->lastStatus();
    // What the drive holds is not what the panel shows any more.
    session_.requestReload();
    lease_.release();
    emit finished();
}

void ProfileRun::setCycles(int32_t cycles)
{
    std::lock_guard lock(mutex_);
    edits_.cycles = cycles;
}

void ProfileRun::setSteps(int32_t steps)
{
    std::lock_guard lock(mutex_);
    edits_.steps = steps;
}

void ProfileRun::setAccel(double accel)
{
    std::lock_guard lock(mutex_);
    edits_.accel = accel;
}

void ProfileRun::applyEdits()
{
    std::lock_guard lock(mutex_);
    if (edits_.cycles) state_.ProfileCycles = *edits_.cycles;
    if (edits_.steps) state_.StepsPerLoop = *edits_.steps;
    if (edits_.accel) state_.AccelPerLoop = *edits_.accel;
    edits_ = {};
}

} // namespace zephan
