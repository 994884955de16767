// profile: one test profile run through the window's generators, fed at the
// window's cadence until the run ends by itself and the drive has stopped, or
// Ctrl+C stops it (as STOP does: no more feeds, nothing else written); then
// its figures, the moves written, where the drive is and, unless told not
// to, the following error recorded between the feeds, phase by phase.
#include "Arguments.h"
#include "CommandError.h"
#include "CommandSession.h"
#include "Commands.h"
#include "DriveOnAxis.h"
#include "FeedCadence.h"
#include "Interruption.h"
#include "LeadingNumber.h"
#include "OutputFile.h"
#include "ProfileFigures.h"
#include "ProfilePhases.h"
#include "ProfileRecorder.h"
#include "ProfileRun.h"
#include "RectangularProfile.h"
#include "SinusoidalProfile.h"
#include "SpiLink.h"
#include "TrapezoidalProfile.h"
#include "TuningContext.h"

#include <QJsonArray>

#include <chrono>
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

double numberOption(const CommandRun& run, const char* name, const char* fallback)
{
    const QString text = run.options.isSet(QLatin1String(name)) ? run.options.value(QLatin1String(name)) : QLatin1String(fallback);
    return LeadingNumber(text.toStdString());
}

// The recording's read-outs: one row per phase, the sample rate, and the
// record itself as CSV when asked for.
void reportRecording(CommandRun& run, const ProfileRecord& record, const QString& recordPath)
{
    QJsonArray phaseJson;
    for (const PhaseStatistics& s : phaseStatistics(record, splitPhases(record))) {
        const QString span = QStringLiteral("%1-%2 ms").arg(s.phase.startMs, 0, 'f', 0).arg(s.phase.endMs, 0, 'f', 0);
        run.report.row(QString::fromStdString(s.phase.name),
                       s.samples ? QStringLiteral("%1: peak %2 at %3 ms, RMS %4")
                                       .arg(span)
                                       .arg(s.largest)
                                       .arg(s.largestAtMs, 0, 'f', 1)
                                       .arg(s.rms, 0, 'f', 1)
                                 : span + QStringLiteral(": no samples"));
        QJsonObject phase{{"name", QString::fromStdString(s.phase.name)},
                          {"fromMs", s.phase.startMs},
                          {"toMs", s.phase.endMs},
                          {"samples", s.samples}};
        if (s.samples) {
            phase.insert("peak", s.largest);
            phase.insert("peakAtMs", s.largestAtMs);
            phase.insert("rms", s.rms);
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
    run.report.json.insert("samples", qint64(record.errors.size()));
    run.report.json.insert("sampleRateHz", record.sampleRateHz());
    if (!recordPath.isEmpty()) {
        writeOutputFile(recordPath, recordCsv(record));
        run.report.row(QStringLiteral("record"), recordPath);
    }
}

} // namespace

void runProfile(CommandRun& run)
{
    const int32_t axis = axisArgument(run.args[0]);
    const ProfileChoice profile = profileChoice(run.args[1]);
    // The window's fields, read as it reads them, with its defaults.
    ProfileState state;
    state.ProfileCycles = WholeNumber32(numberOption(run, "cycles", "1000"));
    state.StepsPerLoop = WholeNumber32(numberOption(run, "steps", "20"));
    state.AccelPerLoop = numberOption(run, "accel", "0.5");
    const QString csvPath = run.options.value(QStringLiteral("csv"));
    const QString recordPath = run.options.value(QStringLiteral("record"));
    const bool recording = !run.options.isSet(QStringLiteral("no-record"));
    if (!recording && !recordPath.isEmpty())
        throw CommandError(ExitUsage, "--record and --no-record exclude each other");

    const AxisFinding found = requireDrive(run.link(), axis);
    const int32_t mode = run.link().read(axis, RegMode);
    Session& session = run.session.forRun(axis);
    TuningContext& context = session.context();
    context.DriveModel = found.model;
    context.LoopPeriodTicks = LoopPeriodTicks(loopCode(mode));
    context.InterpolPoints = InterpolPoints(interpolCode(mode));
    const ProfileFigureTexts figures = profileFigures(state, context.LoopPeriodTicks, context.InterpolPoints);

    // The session's profile run, as the window runs it: the peak errors
    // cleared, the feeds, the recording and its settle. Ctrl+C stops it as
    // STOP does: no more feeds, nothing else written.
    ProfileRun profileRun(session);
    if (!profileRun.start({profile.tick, profile.kind, state, recording, false}))
        throw CommandError(ExitFailure, "the link is busy: no profile was run");
    while (!profileRun.waitFor(20))
        if (interrupted()) profileRun.stop();
    const bool ended = profileRun.endedByItself();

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
    const ProfileMoveLog& moves = profileRun.moveLog();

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
    const qint64 moveCount = qint64(moves.moves().size());
    run.report.row(QStringLiteral("moves"), QStringLiteral("%1 written, %2 steps in all").arg(moveCount).arg(moves.totalSteps()));
    run.report.json.insert("moves", moveCount);
    run.report.json.insert("steps", qint64(moves.totalSteps()));
    run.report.row(QStringLiteral("position"), QStringLiteral("%1 counts").arg(position));
    run.report.json.insert("position", position);
    if (recording)
        reportRecording(run, profileRun.record(), recordPath);
    if (!csvPath.isEmpty()) {
        writeOutputFile(csvPath, moves.csv());
        run.report.row(QStringLiteral("csv"), csvPath);
    }
}

} // namespace zephan::ctl
