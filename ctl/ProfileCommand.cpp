// profile: one test profile run through the window's generators, ticking
// every 10 ms until the run ends by itself and the drive has stopped, or
// Ctrl+C stops it (as STOP does: no more ticks, nothing else written); then
// its figures, the moves written and where the drive is.
#include "Arguments.h"
#include "CommandError.h"
#include "Commands.h"
#include "DriveOnAxis.h"
#include "Interruption.h"
#include "LeadingNumber.h"
#include "OutputFile.h"
#include "ProfileFigures.h"
#include "RectangularProfile.h"
#include "SinusoidalProfile.h"
#include "SpiLink.h"
#include "SpiProfileDrive.h"
#include "TrapezoidalProfile.h"
#include "TuningContext.h"

#include <QJsonArray>

#include <chrono>
#include <thread>

namespace zephan::ctl {

namespace {

using ProfileTick = TickOutcome (*)(ProfileState&, ProfileDrive&);

ProfileTick profileTick(const QString& kind)
{
    if (kind == QLatin1String("rect")) return rectangularTick;
    if (kind == QLatin1String("sine")) return sinusoidalTick;
    if (kind == QLatin1String("trap")) return trapezoidalTick;
    throw CommandError(ExitUsage, "the profile is rect, sine or trap");
}

// The moves as they go out, with the time from the start and the status
// byte read after each.
class MoveLog final : public ProfileDrive {
public:
    explicit MoveLog(ProfileDrive& drive) : drive_(drive) {}
    int32_t readStatus() override { return drive_.readStatus(); }
    int32_t writeMove(int64_t steps) override
    {
        const int32_t status = drive_.writeMove(steps);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
        total_ += saturatedMove(steps);
        csv_ += std::to_string(++count_) + ',' + QString::number(ms, 'f', 3).toStdString() + ',' +
                std::to_string(saturatedMove(steps)) + ',' + std::to_string(status) + '\n';
        return status;
    }
    int64_t count() const { return count_; }
    int64_t total() const { return total_; }
    const std::string& csv() const { return csv_; }

private:
    ProfileDrive& drive_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    int64_t count_ = 0, total_ = 0;
    std::string csv_ = "move,time_ms,steps,status\n";
};

double numberOption(const CommandRun& run, const char* name, const char* fallback)
{
    const QString text = run.options.isSet(QLatin1String(name)) ? run.options.value(QLatin1String(name)) : QLatin1String(fallback);
    return LeadingNumber(text.toStdString());
}

} // namespace

void runProfile(CommandRun& run)
{
    const int32_t axis = axisArgument(run.args[0]);
    const ProfileTick tick = profileTick(run.args[1]);
    // The window's fields, read as it reads them, with its defaults.
    ProfileState state;
    state.ProfileCycles = WholeNumber32(numberOption(run, "cycles", "1000"));
    state.StepsPerLoop = WholeNumber32(numberOption(run, "steps", "20"));
    state.AccelPerLoop = numberOption(run, "accel", "0.5");
    const QString csvPath = run.options.value(QStringLiteral("csv"));

    SpiLink& link = run.link();
    const AxisFinding found = requireDrive(link, axis);
    TuningContext context;
    context.CurrentAxis = axis;
    context.DriveModel = found.model;
    const int32_t mode = link.read(axis, RegMode);
    context.LoopPeriodTicks = LoopPeriodTicks(loopCode(mode));
    context.InterpolPoints = InterpolPoints(interpolCode(mode));
    // A run starts with the peak errors cleared, as in the window.
    link.write(axis, RegPeakErrorCW, 0);
    link.write(axis, RegPeakErrorCCW, 0);

    const ProfileFigureTexts figures = profileFigures(state, context.LoopPeriodTicks, context.InterpolPoints);
    SpiProfileDrive spiDrive(context, link);
    MoveLog moves(spiDrive);
    auto next = std::chrono::steady_clock::now();
    bool ended = false;
    while (!ended && !interrupted()) {
        ended = tick(state, moves) != TickOutcome::Running;
        next += std::chrono::milliseconds(ProfileTickMs);
        std::this_thread::sleep_until(next);
    }
    // The drive still works through the moves it buffered; the process
    // ends (and the position is read) once it has stopped.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ended && !interrupted() && (moves.readStatus() & StatusMovingBit) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(ProfileTickMs));
    const int32_t position = link.read(axis, RegPosition);

    run.report.json.insert("axis", axis);
    run.report.json.insert("profile", run.args[1]);
    const std::pair<const char*, const std::string*> rows[] = {{"distance", &figures.distance},
                                                               {"time", &figures.time},
                                                               {"velocity", &figures.velocity},
                                                               {"acceleration", &figures.acceleration}};
    QJsonObject figureJson;
    for (const auto& [label, text] : rows) {
        run.report.row(QLatin1String(label), QString::fromStdString(*text).trimmed());
        figureJson.insert(QLatin1String(label), QString::fromStdString(*text).trimmed());
    }
    run.report.json.insert("figures", figureJson);
    run.report.row(QStringLiteral("moves"), QStringLiteral("%1 written, %2 steps in all").arg(moves.count()).arg(moves.total()));
    run.report.json.insert("moves", qint64(moves.count()));
    run.report.json.insert("steps", qint64(moves.total()));
    run.report.row(QStringLiteral("position"), QStringLiteral("%1 counts").arg(position));
    run.report.json.insert("position", position);
    if (!csvPath.isEmpty()) {
        writeOutputFile(csvPath, moves.csv());
        run.report.row(QStringLiteral("csv"), csvPath);
    }
}

} // namespace zephan::ctl
