#include "freqrun/FrequencyResponseRun.h"

#include "drive/DriveRegisterMap.h"
#include "freqresp/CurrentCeiling.h"
#include "freqresp/SweepLoop.h"
#include "freqresp/SweepRunner.h"
#include "freqrun/SpiSweepDrive.h"
#include "link/SpiLink.h"
#include "session/RestoringWrites.h"
#include "session/Session.h"

#include <chrono>
#include <thread>

namespace zephan {

namespace {

using SteadyClock = std::chrono::steady_clock;

double steadyMs() { return std::chrono::duration<double, std::milli>(SteadyClock::now().time_since_epoch()).count(); }

// After the last move the buffer plays out before the interpolation changes
// back: at most its moves and the one under way at the sweep's loop, and a
// margin for the clocks. No status bit says that the buffer is empty (the
// room bit only says that it is not full), so the time decides. A drive that
// does not answer (its model register reads 0 or -1) gets half a second more
// to come back, unless a stop asks for the end.
constexpr double ClockMarginMs = 20.0;
constexpr double RestMarginMs = 500.0;

void waitForRest(SpiSweepDrive& drive, double loopMs, const std::atomic<bool>& stop)
{
    const double playedOutAt = steadyMs() + (MoveBufferEntries + 1) * loopMs + ClockMarginMs;
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(playedOutAt - steadyMs()));
    while (classifyModel(drive.readRegister(RegModel)) == ModelClass::NoDrive) {
        if (steadyMs() >= playedOutAt + RestMarginMs || stop.load()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string pointsText(int32_t code) { return std::string(InterpolTexts[size_t(code & InterpolCodeMask)]); }

std::string loopText(double ms) { return QString::number(ms, 'g', 4).toStdString() + " ms"; }

} // namespace

FrequencyResponseRun::FrequencyResponseRun(Session& session, QObject* parent) : QObject(parent), session_(session)
{
    // The program's end stops a run with its stop steps.
    connect(&session_, &Session::closing, this, &FrequencyResponseRun::stop);
}

FrequencyResponseRun::~FrequencyResponseRun() { stop(); }

bool FrequencyResponseRun::isRunning() const { return worker_.running(); }

bool FrequencyResponseRun::start(const Settings& settings)
{
    // Refused while any run holds the link, this one's own included.
    Lease lease = session_.acquire(Client, LeaseKind::Run);
    if (!lease) return false;
    lease_ = std::move(lease);
    settings_ = settings;
    axis_ = session_.axis();
    response_ = {};
    response_.settings = settings.sweep;
    response_.axis = axis_;
    lastStatus_ = session_.context().LastStatus;
    stopAsked_.store(false);
    emit started();
    worker_.start(
        this,
        [this] {
            lease_.bindToCurrentThread();
            work(lease_.link());
        },
        [this] { finish(); });
    return true;
}

void FrequencyResponseRun::work(SpiLink& link)
{
    FrequencyResponse& r = response_;
    r.model = link.read(axis_, RegModel);
    const DriveModelInfo* model = findDriveModel(r.model);
    if (!model) {
        r.failure = "no known drive answers on axis " + std::to_string(axis_) + " (model code " +
                    std::to_string(r.model) + "); nothing was moved";
        return;
    }
    const int32_t mode = link.read(axis_, RegMode);
    r.gains = {link.read(axis_, RegKp), link.read(axis_, RegKi), link.read(axis_, RegKd), link.read(axis_, RegKdi)};
    r.countsPerStep = link.read(axis_, RegStepMul);
    r.supplyVolts = link.read(axis_, RegVoltage) * model->voltsPerCount;
    const double limitAmps = link.read(axis_, RegILim) * AmpsPerLimitCount;

    const freqresp::SweepLoop loop = freqresp::sweepLoopFor(mode, settings_.loopMs);
    // Refused before the interpolation changes or the first move.
    const std::string problem =
        loop.problem.empty() ? freqresp::sweepSettingsProblem(settings_.sweep, loop.effectiveLoopMs) : loop.problem;
    if (!problem.empty()) {
        r.failure = problem + "; nothing was moved";
        return;
    }
    r.timing = {LoopPeriodTicks(loopCode(mode)) * LoopTickSeconds, InterpolPoints(loop.interpolCode)};
    const double driveLoopMs = EffectiveLoopMs(LoopPeriodTicks(loopCode(mode)), InterpolPoints(interpolCode(mode)));
    SpiSweepDrive drive(axis_, link);
    if (loop.interpolCode != interpolCode(mode)) {
        const int32_t sweepMode = withInterpolCode(mode, loop.interpolCode);
        link.write(axis_, RegMode, sweepMode);
        r.changedInterpolFrom = interpolCode(mode);
        r.loopNote = "the sweep runs at an effective loop of " + loopText(loop.effectiveLoopMs) + " (" +
                     pointsText(loop.interpolCode) + "), the drive's " + loopText(driveLoopMs) + " (" +
                     pointsText(interpolCode(mode)) + ") is put back at its end";
        emit loopChanged(QString::fromStdString(r.loopNote));
        if (const int32_t held = link.read(axis_, RegMode); held != sweepMode)
            r.failure =
                "the drive did not take the sweep's interpolation (register 21 holds " + std::to_string(held) + ")";
    }
    if (r.failure.empty()) {
        freqresp::SweepSetup setup{settings_.sweep, r.timing, r.countsPerStep,
                                   freqresp::peakCurrentCeilingCounts(limitAmps, model->ampsPerCount)};
        r.sweep =
            freqresp::SweepRunner(drive, steadyMs, setup)
                .run(
                    [this](const freqresp::SweepProgress& p) {
                        emit pointMeasured(p.pointsDone, p.pointsPlanned, p.lastHz, p.elapsedMs, p.estimatedTotalMs);
                    },
                    stopAsked_);
    }
    if (r.changedInterpolFrom) {
        waitForRest(drive, loop.effectiveLoopMs, stopAsked_);
        {
            // Also after a stop that lets no other write out.
            const RestoringWrites restoring;
            link.write(axis_, RegMode, mode);
        }
        // What the drive holds now, whatever became of the write.
        const int32_t held = link.read(axis_, RegMode);
        r.loopNote = "the sweep ran at an effective loop of " + loopText(loop.effectiveLoopMs) + " (" +
                     pointsText(loop.interpolCode) + "); the drive's " + loopText(driveLoopMs) + " (" +
                     pointsText(interpolCode(mode)) + ") was ";
        if (held == mode) {
            r.loopNote += "put back";
        } else {
            r.loopNote += "not put back: register 21 reads " + std::to_string(held) + ", not " + std::to_string(mode) +
                          (held == withInterpolCode(mode, loop.interpolCode) ? " (the sweep's loop)" : "");
            if (!r.failure.empty()) r.failure += "; ";
            r.failure += "the drive's interpolation could not be put back: register 21 holds " + std::to_string(held) +
                         ", it held " + std::to_string(mode) + " (" + pointsText(interpolCode(mode)) + ")";
        }
    }
    lastStatus_ = drive.lastStatus();
}

void FrequencyResponseRun::stop()
{
    if (!isRunning()) return;
    requestStop();
    waitFor(-1);
}

void FrequencyResponseRun::requestStop()
{
    if (isRunning()) stopAsked_.store(true);
}

bool FrequencyResponseRun::waitFor(int ms) { return worker_.wait(ms); }

void FrequencyResponseRun::finish()
{
    // The session's record of the drive, written on its own thread.
    session_.context().LastStatus = lastStatus_;
    // The peak current was cleared and the loop changed for a while: what
    // the drive holds is not what the panel shows any more.
    session_.requestReload();
    lease_.release();
    emit finished();
}

} // namespace zephan
