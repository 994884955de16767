/*
 * Puts a run's warnings into the report, then turns those that spoil the figures into a failure.
 * Reporting has to come first: failIfUntrusted throws, and whatever the caller has not yet added
 * to the report by then is lost.
 */
#include "ctl/RunWarningsReport.h"

#include "ctl/CommandError.h"

#include <QJsonArray>

namespace zephan::ctl {

void reportRunWarnings(CommandRun& run, const RunWarnings& warnings)
{
    QJsonArray list;
    for (const RunWarning& w : warnings.all()) {
        run.report.row(QStringLiteral("warning"), QString::fromStdString(warningText(w)));
        const std::string_view key = warningKey(w.kind);
        list.append(QJsonObject{{"kind", QString::fromLatin1(key.data(), qsizetype(key.size()))},
                                {"at_ms", w.atMs},
                                {"until_ms", w.untilMs},
                                {"seen_at_end_check", w.atEndCheck},
                                {"text", QString::fromStdString(warningText(w))}});
    }
    // Inserted even when empty, so a run without warnings shows an empty array.
    run.report.json.insert("warnings", list);
}

void failIfUntrusted(const RunWarnings& warnings)
{
    if (!warnings.figuresUntrusted()) return;
    std::string what;
    // Only the kinds that spoil the figures are named, joined by "; "; the others stay in the
    // report.
    for (const RunWarning& w : warnings.all())
        if (untrustedKind(w.kind)) what += (what.empty() ? "" : "; ") + warningText(w);
    throw CommandError(ExitFailure, "the run's figures cannot be trusted: " + what);
}

} // namespace zephan::ctl
