/*
 * Adds a run's scheduling outcome to its report as one row and one JSON object, or nothing when
 * there is no outcome.
 */
#include "ctl/RunScheduling.h"

namespace zephan::ctl {

void reportScheduling(Report& report, const std::optional<SchedulingOutcome>& scheduling)
{
    if (!scheduling) return; // the run never started its worker
    report.row(QStringLiteral("scheduling"), QString::fromStdString(schedulingText(*scheduling)));
    QJsonObject json{{"real_time", scheduling->realTime},
                     {"priority", scheduling->priority},
                     {"memory_locked", scheduling->memoryLocked}};
    // Present only when a reason was given, so scripts must allow for its absence.
    if (!scheduling->whyNot.empty()) json.insert("why_not", QString::fromStdString(scheduling->whyNot));
    report.json.insert("scheduling", json);
}

} // namespace zephan::ctl
