/*
 * Turns a set of gains into JSON, into a line for the shell, or into writes on the drive. The
 * shell line takes its registers and their order from gainWrites, while applyGains leaves the
 * writing to GainApplication and reports the outcome it returns.
 */
#include "ctl/SuggestedGains.h"

#include "ctl/CommandError.h"
#include "ctl/CommandSession.h"
#include "ctl/Interruption.h"
#include "ctl/ShellCommand.h"
#include "drive/DriveRegisterMap.h"
#include "freqrun/GainApplication.h"
#include "freqrun/SweepTexts.h"

namespace zephan::ctl {

using freqresp::DriveGains;

QJsonObject gainsJson(const DriveGains& g)
{
    return {{"kp", g.kp}, {"ki", g.ki}, {"kd", g.kd}, {"kd_index", g.kdIndex}};
}

QString gainRestoreCommands(int32_t axis, const DriveGains& g)
{
    const QStringList program = thisProgramOnItsPort();
    QStringList commands;
    for (const GainWrite& w : gainWrites(g)) {
        const std::string_view name = registerName(w.reg);
        // A write of 100 to register 34 on axis 2 adds the words set 2 kp 100.
        commands << shellCommand(program +
                                 QStringList{QStringLiteral("set"), QString::number(axis),
                                             QString::fromLatin1(name.data(), qsizetype(name.size())).toLower(),
                                             QString::number(w.value)});
    }
    // With && the shell stops at the first command that fails, so no later gain is written after
    // it.
    return commands.join(QStringLiteral(" && "));
}

void applyGains(CommandRun& run, int32_t axis, const DriveGains& before, const DriveGains& gains)
{
    stopIfInterrupted();
    // `interrupted` is passed uncalled, so the signal can be checked again during the apply.
    const GainWriteOutcome out = GainApplication(run.session.forRun(axis), axis, before, interrupted).apply(gains);
    if (out.written) {
        run.report.row(QStringLiteral("applied"), gainsText(*out.held));
        run.report.json.insert("applied", gainsJson(*out.held));
        run.report.done = QStringLiteral("axis %1 holds %2 (read back)").arg(axis).arg(gainsText(*out.held));
        return;
    }
    // Without a read-back set there is no row, only the error below.
    if (out.held) {
        run.report.row(QStringLiteral("held"), gainsText(*out.held) + QStringLiteral(" (read back)"));
        run.report.json.insert("held", gainsJson(*out.held));
    }
    // The signal, not only its effect on the writes, is named.
    const QString why = interrupted() ? QStringLiteral("stopped by a signal; ") + out.failure : out.failure;
    throw CommandError(ExitFailure, why.toStdString());
}

} // namespace zephan::ctl
