// params save, diff and load: a drive's tuning to a file and back, with the
// same reads, checks, messages and write order as the window's commands.
#include "ctl/Arguments.h"
#include "ctl/CommandError.h"
#include "ctl/CommandSession.h"
#include "ctl/Commands.h"
#include "ctl/Confirmation.h"
#include "ctl/InputFile.h"
#include "ctl/Interruption.h"
#include "ctl/OutputFile.h"
#include "paramsets/ParameterDiff.h"
#include "paramsets/ParameterSetFile.h"
#include "paramsets/ParameterSetFormat.h"
#include "paramsets/ParameterTransferRun.h"

#include <QJsonArray>

#include <cerrno>
#include <cstring>

namespace zephan::ctl {

namespace {

// The session's parameter transfer, as the window runs it; a Ctrl+C stops it
// before its next register.
void transfer(ParameterTransferRun& run, bool started)
{
    if (!started) throw CommandError(ExitFailure, "the link is busy: nothing was read or written");
    // A signal does not leave this loop: stop() is asked for again on each pass until waitFor()
    // says the run has ended, so the caller finds a finished result and not one still being
    // filled.
    while (!run.waitFor(20))
        if (interrupted()) run.stop();
}

// Returns a copy of the set, so the caller's values do not hang on the run, which load uses again
// for its write. The text in nothingDone ends the error message; diff passes an empty one.
ParameterSet readDrive(ParameterTransferRun& run, int32_t axis, const char* nothingDone)
{
    transfer(run, run.startRead(axis));
    const ParameterSetResult& read = run.readResult();
    if (!read.set) throw CommandError(ExitFailure, (read.error + ' ' + nothingDone).toStdString());
    return *read.set;
}

ParameterSet readFile(const QString& path)
{
    // The result may hold one byte more than the limit. It is passed on uncut, so that
    // parameterSetFromFile can tell an over-long file from one that just fits.
    const InputBytes input = readInputFile(path, ParameterFileMaxBytes);
    // Looked at before the error and the bytes: after a signal the error is 0 and the bytes may be
    // only the first part of the file, which would otherwise be parsed as if whole.
    if (input.interrupted)
        throw CommandError(ExitFailure,
                           QStringLiteral("stopped by a signal while waiting for %1").arg(path).toStdString());
    ParameterSetResult file;
    if (input.error == ENOENT)
        file.error = missingFileMessage(path);
    else if (input.error)
        file.error = unreadableFileMessage(path, QString::fromLocal8Bit(std::strerror(input.error)));
    else
        file = parameterSetFromFile(path, input.bytes);
    // One exit for a missing file, an unreadable one and one whose content was refused.
    if (!file.set)
        throw CommandError(ExitFailure, (file.error + QStringLiteral(" Nothing was written.")).toStdString());
    return *file.set;
}

// The changes as rows "Kp (34)  100 -> 250" and a JSON array.
void reportChanges(Report& report, const std::vector<ParameterChange>& changes)
{
    QJsonArray list;
    for (const ParameterChange& c : changes) {
        report.row(zephan::registerLabel(c.reg),
                   QStringLiteral("%1 -> %2")
                       .arg(describeRegisterValue(c.reg, c.driveValue), describeRegisterValue(c.reg, c.fileValue)));
        // The row shows described values, the JSON the plain numbers, so a script need not parse
        // the text.
        list.append(QJsonObject{{"register", parameterName(c.reg)},
                                {"number", c.reg},
                                {"drive_value", c.driveValue},
                                {"file_value", c.fileValue}});
    }
    // Inserted even when empty: an empty array tells a script that nothing differs.
    report.json.insert("changes", list);
}

QString changesText(const std::vector<ParameterChange>& changes)
{
    QString text;
    for (const ParameterChange& c : changes)
        text += QStringLiteral("  %1: %2 -> %3\n")
                    .arg(zephan::registerLabel(c.reg), describeRegisterValue(c.reg, c.driveValue),
                         describeRegisterValue(c.reg, c.fileValue));
    return text;
}

} // namespace

// Needs three arguments: action, axis and path. Save returns first; diff and load share the
// reading and comparing, and diff returns before anything that writes.
void runParams(CommandRun& run)
{
    const QString action = run.args[0];
    // The code below tests only for save and load and takes the rest as diff, so another word must
    // end here.
    if (action != QLatin1String("save") && action != QLatin1String("diff") && action != QLatin1String("load"))
        throw CommandError(ExitUsage, "the action is save, diff or load");
    run.report.json.insert("command", QStringLiteral("params ") + action);
    const int32_t axis = axisArgument(run.args[1]);
    const QString path = run.args[2];
    run.report.json.insert("axis", axis);
    run.report.json.insert("file", path);

    if (action == QLatin1String("save")) {
        // Opened before the drive is read, so a path that cannot be written ends the command
        // first.
        OutputFile& file = run.outputs.open(path);
        ParameterTransferRun transferRun(run.session.forRun(axis));
        const ParameterSet drive = readDrive(transferRun, axis, "Nothing was saved.");
        if (auto problem = firstRangeProblem(drive))
            throw CommandError(ExitFailure, QStringLiteral("The drive holds a value the panel cannot set, so the file "
                                                           "could not be loaded back: %1 Nothing was saved.")
                                                .arg(*problem)
                                                .toStdString());
        const QByteArray json = toParameterJson(drive);
        // Only stored here; the file is written at the commit. As a row is given, the commit adds
        // no JSON field "saved"; the path is already there as "file".
        file.keep(json.toStdString(), QStringLiteral("saved"),
                  QStringLiteral("the parameters of %1 to %2").arg(driveText(drive), path));
        return;
    }

    // Read before the drive, so a bad file ends the command without a transfer.
    const ParameterSet wanted = readFile(path);
    const bool load = action == QLatin1String("load");
    ParameterTransferRun transferRun(run.session.forRun(axis));
    const ParameterSet drive = readDrive(transferRun, axis, load ? "Nothing was written." : "");
    const std::vector<ParameterChange> changes = diffParameterSets(drive, wanted);
    reportChanges(run.report, changes);
    if (!load) {
        if (changes.empty())
            run.report.row(QStringLiteral("same"), QStringLiteral("axis %1 holds the file's values").arg(axis));
        return;
    }
    const bool yes = run.options.isSet(QStringLiteral("yes"));
    // Comes before the check for no changes, so a set of another model is refused without --yes
    // even when its values are the same. The question is never put on the terminal.
    if (auto otherModel = modelMismatchQuestion(wanted, fileSource(path, wanted), drive)) {
        if (!yes)
            throw CommandError(
                ExitUsage,
                (*otherModel + QStringLiteral(" Refused without --yes; nothing was written.")).toStdString());
        run.report.row(QStringLiteral("model"), QStringLiteral("another model, written as --yes asks"));
    }
    if (changes.empty()) {
        run.report.row(QStringLiteral("written"),
                       QStringLiteral("Axis %1 already holds these values: nothing was written.").arg(axis));
        return;
    }
    if (!yes && !askOnTerminal(QStringLiteral("%1Write these %2 register(s) from %3 to axis %4")
                                   .arg(changesText(changes))
                                   .arg(changes.size())
                                   .arg(fileSource(path, wanted))
                                   .arg(axis)))
        throw CommandError(ExitUsage, "not confirmed (give --yes in scripts); nothing was written");
    // Last point at which a signal ends the command with nothing written; from here on transfer()
    // stops the run between registers.
    stopIfInterrupted();
    transfer(transferRun, transferRun.startWrite(axis, drive.model, changes));
    const WriteReport& report = transferRun.writeReport();
    // Filled in before the outcome is judged, so a write that failed halfway still lists the
    // registers it reached.
    QJsonArray written;
    for (int32_t reg : report.written) written.append(reg);
    run.report.json.insert("written", written);
    // A signal's stop keeps what was and was not written in the reason.
    const QString stopped = interrupted() ? QStringLiteral("stopped by a signal; ") : QString();
    // A signal that came too late to stop the write leaves ok() true, and the command succeeds.
    if (!report.ok()) throw CommandError(ExitFailure, (stopped + report.summary(axis).simplified()).toStdString());
    run.report.row(QStringLiteral("written"), report.summary(axis).simplified());
    run.report.done = report.summary(axis).simplified();
}

} // namespace zephan::ctl
