// step: one step response run as the step response window runs it (the same
// clamps, the same capture on the link), then the workbench's figures and,
// if asked, its file of the run.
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
#include "steptest/StepMetrics.h"
#include "steptest/StepRecord.h"
#include "steptest/StepRun.h"
#include "steptest/StepRunCsv.h"
#include "steptest/StepRunRules.h"

#include <QJsonValue>

#include <optional>

namespace zephan::ctl {

namespace {

// The session's step run, as the window runs it; a Ctrl+C stops the sampling
// between reads, as the window's Stop button does, and the samples taken so
// far are kept.
struct CapturedRun {
    StepRecord record;
    std::optional<SchedulingOutcome> scheduling;
};

CapturedRun captureRun(Session& session, StepRunSettings settings)
{
    StepRun step(session);
    if (!step.start(settings)) throw CommandError(ExitFailure, "the link is busy: no step was run");
    while (!step.waitFor(20))
        if (interrupted()) step.stop();
    return {step.record(), step.scheduling()};
}

} // namespace

void runStep(CommandRun& run)
{
    const int32_t axis = axisArgument(run.args[0]);
    const auto size = numberOption(run.options, StepSize);
    if (!size) throw CommandError(ExitUsage, "give the step size with --size");
    if (*size == 0) throw CommandError(ExitUsage, "a step of 0 makes no move; nothing was run");
    const StepRunSettings settings{int16_t(*size), int16_t(*numberOption(run.options, StepSamples))};
    // Refused before the drive moves when it cannot be written.
    OutputFile* csv = run.outputFile("csv");

    const AxisFinding drive = requireDrive(run.link(), axis);
    stopIfInterrupted();
    Session& session = run.session.forRun(axis);
    session.context().DriveModel = drive.model;
    const CapturedRun captured = captureRun(session, settings);
    const StepRecord& record = captured.record;

    run.report.json.insert("axis", axis);
    run.report.json.insert("step_steps", record.stepSize);
    run.report.json.insert("samples_requested", settings.sampleCount);
    run.report.json.insert("samples_taken", record.sampleCount());
    run.report.json.insert("sampling_time_ms", qint64(record.samplingTimeMs));
    run.report.row(QStringLiteral("step"), QStringLiteral("%1 steps on axis %2").arg(record.stepSize).arg(axis));
    run.report.row(QStringLiteral("samples"), QStringLiteral("%1 of %2 in %3 ms")
                                                  .arg(record.sampleCount())
                                                  .arg(settings.sampleCount)
                                                  .arg(record.samplingTimeMs));
    const StepMetrics metrics = computeStepMetrics(record);
    QJsonObject figures;
    for (const MetricColumn& column : MetricColumns) {
        const QString title = QString::fromLatin1(column.title.data(), qsizetype(column.title.size()));
        run.report.row(title, QString::fromStdString(metricCell(column, metrics, nullptr)));
        const std::optional<double> value = column.of(metrics);
        figures.insert(QString::fromLatin1(column.key.data(), qsizetype(column.key.size())),
                       value ? QJsonValue(*value) : QJsonValue());
    }
    run.report.json.insert("metrics", figures);
    reportScheduling(run.report, captured.scheduling);
    reportRunWarnings(run, record.warnings);
    if (csv) csv->keep(formatRunsCsv({{1, &record}}), QStringLiteral("csv"));
    failIfUntrusted(record.warnings);
    if (record.sampleCount() < settings.sampleCount) throw CommandError(ExitFailure, "sampling stopped before the end");
}

} // namespace zephan::ctl
