// profile: one test profile run through the window's generators, fed at the
// window's cadence until the run ends by itself and the drive has stopped, or
// Ctrl+C stops it (as STOP does: no more feeds, nothing else written); then
// its figures, the moves written, where the drive is and, unless told not
// to, the following error recorded between the feeds, phase by phase.
#include "ctl/Arguments.h"
#include "ctl/CommandError.h"
#include "ctl/CommandOptions.h"
#include "ctl/CommandSession.h"
#include "ctl/Commands.h"
#include "ctl/DriveOnAxis.h"
#include "ctl/Interruption.h"
#include "ctl/OutputFile.h"
#include "ctl/RunScheduling.h"
#include "ctl/RunWarningsReport.h"
#include "drive/TuningContext.h"
#include "link/SpiLink.h"
#include "profiles/ProfileFigures.h"
#include "profiles/ProfilePhases.h"
#include "profiles/ProfileRecorder.h"
#include "profiles/ProfileRun.h"
#include "profiles/RectangularProfile.h"
#include "profiles/SinusoidalProfile.h"
#include "profiles/TrapezoidalProfile.h"

#include <QJsonArray>

#include <chrono>
#include <optional>
#include <thread>

namespace zephan::ctl {

namespace {

using ProfileTick = TickOutcome (*)(ProfileState&, ProfileDrive&);

struct ProfileChoice {
    ProfileTick tick;
    ProfileKind kind;
};

ProfileChoice profileChoice(const QString& kind)
{
    if (kind == QLatin1String("rect")) return {rectangularTick, ProfileKind::Rectangular};
    if (kind == QLatin1String("sine")) return {sinusoidalTick, ProfileKind::Sinusoidal};
    if (kind == QLatin1String("trap")) return {trapezoidalTick, ProfileKind::Trapezoidal};
    throw CommandError(ExitUsage, "the profile is rect, sine or trap");
}

// The window's fields, with its defaults, read strictly. A negative cycle
// count runs a sine without end (and ends a rect or trap at once): only
// with --forever, and only for a sine.
ProfileState profileSettings(const CommandRun& run, ProfileKind kind)
{
    const QString cycles = QStringLiteral("cycles");
    const bool endless = run.options.isSet(QStringLiteral("forever"));
    if (endless && (kind != ProfileKind::Sinusoidal || !run.options.isSet(cycles)))
        throw CommandError(ExitUsage, "--forever runs a sine with a negative --cycles until Ctrl+C; nothing was run");
    if (!endless && run.options.value(cycles).startsWith('-'))
        throw CommandError(ExitUsage, "--cycles " + run.options.value(cycles).toStdString() +
                                          " runs a sine without end and ends a rect or trap at once: give 0.." +
                                          std::to_string(MaxCycles) +
                                          ", or --forever for such a sine; nothing was run");
    NumberOption cycleCount = ProfileCycles;
    if (endless) cycleCount.min = -cycleCount.max, cycleCount.max = -1;
    ProfileState state;
    state.ProfileCycles = int32_t(*numberOption(run.options, cycleCount));
    state.StepsPerLoop = int32_t(*numberOption(run.options, ProfileSteps));
    state.AccelPerLoop = *numberOption(run.options, ProfileAccel);
    return state;
}

// The recording's read-outs: one row per phase, the sample rate, and the
// record itself as CSV when asked for.
void reportRecording(CommandRun& run, const ProfileRecord& record, OutputFile* recordFile)
{
    QJsonArray phaseJson;
    for (const PhaseStatistics& s : phaseStatistics(record, splitPhases(record))) {
        const QString span = QStringLiteral("%1-%2 ms").arg(s.phase.startMs, 0, 'f', 0).arg(s.phase.endMs, 0, 'f', 0);
        run.report.row(QString::fromStdString(s.phase.name), s.samples ? QStringLiteral("%1: peak %2 at %3 ms, RMS %4")
                                                                             .arg(span)
                                                                             .arg(s.largest)
                                                                             .arg(s.largestAtMs, 0, 'f', 1)
                                                                             .arg(s.rms, 0, 'f', 1)
                                                                       : span + QStringLiteral(": no samples"));
        QJsonObject phase{{"name", QString::fromStdString(s.phase.name)},
                          {"from_ms", s.phase.startMs},
                          {"to_ms", s.phase.endMs},
                          {"samples", s.samples}};
        if (s.samples) {
            phase.insert("peak_counts", s.largest);
            phase.insert("peak_at_ms", s.largestAtMs);
            phase.insert("rms_counts", s.rms);
        }
        phaseJson.append(phase);
    }
    run.report.json.insert("phases", phaseJson);
    QString samples = QStringLiteral("%1 at %2 Hz, %3 positions")
                          .arg(record.errors.size())
                          .arg(record.sampleRateHz(), 0, 'f', 0)
                          .arg(record.positions.size());
    if (const std::string note = noRoomWhileFeedingNote(record); !note.empty())
        samples += QStringLiteral("; ") + QString::fromStdString(note);
    run.report.row(QStringLiteral("samples"), samples);
    run.report.json.insert("samples_taken", qint64(record.errors.size()));
    run.report.json.insert("sample_rate_hz", record.sampleRateHz());
    if (recordFile) recordFile->keep(recordCsv(record), QStringLiteral("record"));
}

} // namespace

void runProfile(CommandRun& run)
{
    const int32_t axis = axisArgument(run.args[0]);
    const ProfileChoice profile = profileChoice(run.args[1]);
    ProfileState state = profileSettings(run, profile.kind);
    const bool recording = !run.options.isSet(QStringLiteral("no-record"));
    if (!recording && run.options.isSet(QStringLiteral("record")))
        throw CommandError(ExitUsage, "--record and --no-record exclude each other");
    const int64_t stallLimitMs = int64_t(*numberOption(run.options, ProfileStallLimit));
    // Refused before the drive moves when they cannot be written.
    OutputFile* csv = run.outputFile("csv");
    OutputFile* recordFile = run.outputFile("record");

    const AxisFinding found = requireDrive(run.link(), axis);
    const int32_t mode = run.link().read(axis, RegMode);
    stopIfInterrupted();
    Session& session = run.session.forRun(axis);
    TuningContext& context = session.context();
    context.DriveModel = found.model;
    context.LoopPeriodTicks = LoopPeriodTicks(loopCode(mode));
    context.InterpolPoints = InterpolPoints(interpolCode(mode));
    const ProfileFigureTexts figures = profileFigures(state, context.LoopPeriodTicks, context.InterpolPoints);
    const ProfileFigureValues values = profileFigureValues(state, context.LoopPeriodTicks, context.InterpolPoints);

    // The session's profile run, as the window runs it: the peak errors
    // cleared, the feeds, the recording and its settle. Ctrl+C stops it as
    // STOP does: no more feeds, nothing else written.
    ProfileRun profileRun(session);
    if (!profileRun.start({profile.tick, profile.kind, state, recording, false, double(stallLimitMs)}))
        throw CommandError(ExitFailure, "the link is busy: no profile was run");
    while (!profileRun.waitFor(20))
        if (interrupted()) profileRun.stop();
    const bool ended = profileRun.endedByItself();
    const ProfileMoveLog& moves = profileRun.moveLog();

    // The process ends (and the position is read) once the drive has
    // stopped; the motor trails its last commanded position by the following
    // error, which the recording's settle has waited out already.
    SpiLink& link = run.link(); // the command's lease again
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + std::chrono::seconds(30);
    while (ended && !interrupted() && (link.read(axis, RegStatus) & StatusMovingBit) && Clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(ProfileTickMs));
    if (ended && !recording && !interrupted())
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(SettleMs));
    const int32_t position = link.read(axis, RegPosition);

    run.report.json.insert("axis", axis);
    run.report.json.insert("profile", run.args[1]);
    const struct {
        const char* label;
        const std::string* text;
        const char* key;
        double value;
    } rows[] = {{"distance", &figures.distance, "distance_steps", values.distance},
                {"time", &figures.time, "time_s", values.time},
                {"velocity", &figures.velocity, "velocity_steps_per_s", values.velocity},
                {"acceleration", &figures.acceleration, "acceleration_steps_per_s2", values.acceleration}};
    QJsonObject figureJson;
    for (const auto& row : rows) {
        run.report.row(QLatin1String(row.label), QString::fromStdString(*row.text).trimmed());
        figureJson.insert(QLatin1String(row.key), row.value);
    }
    run.report.json.insert("figures", figureJson);
    const qint64 moveCount = qint64(moves.moves().size());
    run.report.row(QStringLiteral("moves"),
                   QStringLiteral("%1 written, %2 steps in all").arg(moveCount).arg(moves.totalSteps()));
    run.report.json.insert("moves_written", moveCount);
    run.report.json.insert("steps_written", qint64(moves.totalSteps()));
    run.report.row(QStringLiteral("position"), QStringLiteral("%1 counts").arg(position));
    run.report.json.insert("position_counts", position);
    if (recording) reportRecording(run, profileRun.record(), recordFile);
    reportScheduling(run.report, profileRun.scheduling());
    if (csv) csv->keep(moves.csv(), QStringLiteral("csv"));
    reportRunWarnings(run, profileRun.warnings());
    failIfUntrusted(profileRun.warnings());
    if (profileRun.stalled())
        throw CommandError(ExitFailure, "no move could be written for " + std::to_string(stallLimitMs) +
                                            " ms (the drive's buffer showed no room); the run was ended");
}

} // namespace zephan::ctl
