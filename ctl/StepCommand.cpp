// step: one step response run as the step response window runs it (the same
// clamps, the same capture on the link), then the workbench's figures and,
// if asked, its file of the run.
#include "Arguments.h"
#include "CommandError.h"
#include "Commands.h"
#include "DriveOnAxis.h"
#include "Interruption.h"
#include "OutputFile.h"
#include "StepCapture.h"
#include "StepMetrics.h"
#include "StepRecord.h"
#include "StepRunCsv.h"
#include "StepRunRules.h"
#include "StoppableLink.h"

#include <QJsonValue>

#include <atomic>
#include <optional>
#include <chrono>
#include <thread>
#include <vector>

namespace zephan::ctl {

namespace {

// Captures on a worker so that a Ctrl+C stops the sampling between reads,
// as the window's Stop button does; the samples taken so far are kept.
StepRecord captureRun(SpiLink& link, int32_t axis, StepRunSettings settings)
{
    std::vector<int16_t> samples(SampleBufferEntries, 0);
    std::vector<int64_t> stamps(SampleBufferEntries, 0);
    StoppableLink stoppable(link);
    const auto startedAt = std::chrono::system_clock::now();
    uint32_t elapsedMs = 0;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        elapsedMs = captureStep(stoppable, axis, settings.stepSize, settings.sampleCount, samples, MillisecondTick, stamps);
        done = true;
    });
    while (!done && !interrupted())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stoppable.stop();
    worker.join();
    StepRecord record = makeStepRecord(samples, stamps, std::min(stoppable.reads(), int(settings.sampleCount)));
    record.startedAt = startedAt;
    record.axis = axis;
    record.stepSize = settings.stepSize;
    record.samplingTimeMs = elapsedMs;
    return record;
}

} // namespace

void runStep(CommandRun& run)
{
    const int32_t axis = axisArgument(run.args[0]);
    const auto size = wholeOption(run.options, "size", -MaxStepMagnitude, MaxStepMagnitude);
    if (!size) throw CommandError(ExitUsage, "give the step size with --size");
    if (*size == 0) throw CommandError(ExitUsage, "a step of 0 makes no move; nothing was run");
    const StepRunSettings settings{int16_t(*size), int16_t(*wholeOption(run.options, "samples", 1, MaxSampleCount))};
    // Refused before the drive moves when it cannot be written.
    std::optional<OutputFile> csv;
    if (run.options.isSet(QStringLiteral("csv"))) csv.emplace(run.options.value(QStringLiteral("csv")));

    const AxisFinding drive = requireDrive(run.link(), axis);
    stopIfInterrupted();
    StepRecord record = captureRun(run.link(), axis, settings);
    record.driveModel = drive.model;

    run.report.json.insert("axis", axis);
    run.report.json.insert("step_steps", record.stepSize);
    run.report.json.insert("samples_requested", settings.sampleCount);
    run.report.json.insert("samples_taken", record.sampleCount());
    run.report.json.insert("sampling_time_ms", qint64(record.samplingTimeMs));
    run.report.row(QStringLiteral("step"), QStringLiteral("%1 steps on axis %2").arg(record.stepSize).arg(axis));
    run.report.row(QStringLiteral("samples"), QStringLiteral("%1 of %2 in %3 ms")
                                                  .arg(record.sampleCount()).arg(settings.sampleCount)
                                                  .arg(record.samplingTimeMs));
    const StepMetrics metrics = computeStepMetrics(record);
    QJsonObject figures;
    for (const MetricColumn& column : MetricColumns) {
        const QString title = QString::fromLatin1(column.title.data(), qsizetype(column.title.size()));
        run.report.row(title, QString::fromStdString(metricCell(column, metrics, nullptr)));
        const std::optional<double> value = column.value(metrics);
        figures.insert(QString::fromLatin1(column.key.data(), qsizetype(column.key.size())),
                       value ? QJsonValue(*value) : QJsonValue());
    }
    run.report.json.insert("metrics", figures);
    if (csv) {
        csv->write(formatRunsCsv({&record}));
        run.report.row(QStringLiteral("csv"), csv->path());
        run.report.json.insert("csv", csv->path());
    }
    if (record.sampleCount() < settings.sampleCount) throw CommandError(ExitFailure, "sampling stopped before the end");
}

} // namespace zephan::ctl
