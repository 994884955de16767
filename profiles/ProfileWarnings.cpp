/*
 * Turns a finished run's record, status bytes and drive checks into warnings with times. The
 * single checks each return their own RunWarnings, which profileRunWarnings() joins into one list;
 * phaseWarnings() then picks from such a list what touches one phase. Times are in milliseconds on
 * the record's clock.
 */
#include "profiles/ProfileWarnings.h"

#include "profiles/FeedCadence.h"
#include "warnings/ReadStretches.h"
#include "warnings/SampleGaps.h"

#include <cstdio>

namespace zephan {

namespace {

// The drive's loop and the run's clock are not one: a move this much later
// than the estimate still found moves in the buffer.
constexpr double UnderrunSlackMs = 1.0;

} // namespace

RunWarnings underrunWarnings(const ProfileRecord& record)
{
    RunWarnings warnings;
    const std::vector<double> starts = record.moveStartTimes();
    int count = 0;
    double firstMs = 0, lastMs = 0, dryMs = 0;
    for (size_t i = 1; i < starts.size(); ++i) {
        // The previous move ends one loop after its start. With a 2 ms loop and a start at 10 ms
        // the buffer is empty at 12 ms: a move written at 12.8 ms is within the slack, one at 15
        // ms counts as 3 ms dry.
        const double emptyAt = starts[i - 1] + record.effectiveLoopMs;
        const double written = record.moves[i].ms;
        if (written <= emptyAt + UnderrunSlackMs) continue;
        if (count++ == 0) firstMs = emptyAt;
        lastMs = written;
        dryMs += written - emptyAt;
    }
    if (count == 0) return warnings;
    char detail[96];
    std::snprintf(detail, sizeof detail, "%d time(s), the buffer dry for %.1f ms in all", count, dryMs);
    warnings.add(WarningKind::Underrun, firstMs, detail, lastMs);
    return warnings;
}

RunWarnings feedGapWarnings(const ProfileRecord& record, double feedPeriodMs)
{
    return gapWarnings(samplingGaps(record.feeds, feedPeriodMs), feedPeriodMs);
}

std::vector<SampleGap> profileSampleGaps(const ProfileRecord& record)
{
    std::vector<double> times;
    times.reserve(record.errors.size());
    for (const TimedValue& e : record.errors) times.push_back(e.ms);
    return samplingGaps(times, feedPeriodMs(record.effectiveLoopMs));
}

RunWarnings profileRunWarnings(const ProfileRecord& record, const StatusWatch& statuses, const ProfileRunChecks& checks)
{
    RunWarnings warnings = startWarnings(checks.start);
    warnings.append(statuses.warnings());
    warnings.append(checks.models.warnings(record.endMs));
    std::vector<double> times;
    std::vector<int32_t> values;
    for (const TimedValue& e : record.errors) {
        times.push_back(e.ms);
        values.push_back(e.value);
    }
    warnings.append(idleReadWarnings(times, values, goneAtEnd(checks.end)));
    warnings.append(underrunWarnings(record));
    warnings.append(feedGapWarnings(record, checks.feedPeriodMs));
    // A fault seen in the status bytes gives the trip's time; only without one is it sought in the
    // error reads.
    const std::optional<double> tripSeenAtMs =
        statuses.faultSeenAtMs() ? statuses.faultSeenAtMs() : followingErrorTripSeenAt(checks.end, times, values);
    warnings.append(endWarnings(checks.start, checks.end, checks.model, record.endMs, tripSeenAtMs));
    return warnings;
}

// A warning that spans a boundary belongs to both phases. For a phase from 100 to 200 ms, one
// lasting from 90 to 100 ms is within, one that starts at 200 ms is not.
RunWarnings phaseWarnings(const RunWarnings& warnings, const ProfilePhase& phase)
{
    RunWarnings within;
    for (const RunWarning& w : warnings.all())
        if (w.atMs < phase.endMs && w.untilMs >= phase.startMs) within.add(w);
    return within;
}

} // namespace zephan
