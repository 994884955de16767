/*
 * Derives timing from a run's recorded events and writes them out as CSV. Moves carry the time
 * they were written, so their start on the drive is reconstructed from the loop time, and the end
 * of the moves follows from the last start. The CSV uses the recorded times, not the reconstructed
 * ones.
 */
#include "profiles/ProfileRecord.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace zephan {

std::vector<double> ProfileRecord::moveStartTimes() const
{
    std::vector<double> starts;
    starts.reserve(moves.size());
    double next = 0;
    for (const TimedValue& m : moves) {
        // At a 4 ms loop, moves written at 0, 1 and 20 ms start at 0, 4 and 20 ms: the second
        // waits for the first to finish, the third came after the buffer ran dry.
        const double at = starts.empty() ? m.ms : std::max(m.ms, next);
        starts.push_back(at);
        next = at + effectiveLoopMs;
    }
    return starts;
}

double ProfileRecord::movesEndMs() const
{
    const std::vector<double> starts = moveStartTimes();
    return starts.empty() ? 0.0 : starts.back() + effectiveLoopMs;
}

double ProfileRecord::sampleRateHz() const
{
    // A rate needs two samples; this also keeps the unsigned subtraction below from wrapping on an
    // empty list.
    if (errors.size() < 2) return 0.0;
    const double spanMs = errors.back().ms - errors.front().ms;
    // Counts the intervals, not the samples: 5 reads over 4 ms are 1000 Hz. Reads that share one
    // time give 0 rather than a division by 0.
    return spanMs > 0 ? (errors.size() - 1) * 1000.0 / spanMs : 0.0;
}

std::string noRoomWhileFeedingNote(const ProfileRecord& record)
{
    if (!record.noRoomWhileFeeding) return {};
    char note[128];
    std::snprintf(note, sizeof note, "none during the moves: at a %g ms loop feeding the buffer takes the link's time",
                  record.effectiveLoopMs);
    return note;
}

std::string recordCsv(const ProfileRecord& record)
{
    // (time, column, value): column 0 move, 1 error, 2 position.
    std::vector<std::tuple<double, int, int32_t>> rows;
    for (const TimedValue& m : record.moves) rows.emplace_back(m.ms, 0, m.value);
    for (const TimedValue& e : record.errors) rows.emplace_back(e.ms, 1, e.value);
    for (const TimedValue& p : record.positions) rows.emplace_back(p.ms, 2, p.value);
    // Compares times only; being stable, it keeps events of the same time in the order move,
    // error, position.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });

    // What went wrong first, in comment lines a run without warnings does not have.
    std::string csv;
    for (const RunWarning& w : record.warnings.all())
        csv += std::string(RecordWarningPrefix) + warningFileWords(w) + "\n";
    csv += std::string(RecordColumnLine) + "\n";
    for (const auto& [ms, column, value] : rows) {
        char line[64];
        // Each row has three commas, split around the value to put it in its column: a move of 20
        // at 12 ms reads "12.000,20,,", an error of -3 "12.000,,-3,".
        std::snprintf(line, sizeof line, "%.3f%s%d%s\n", ms,
                      column == 0   ? ","
                      : column == 1 ? ",,"
                                    : ",,,",
                      static_cast<int>(value),
                      column == 0   ? ",,"
                      : column == 1 ? ","
                                    : "");
        csv += line;
    }
    return csv;
}

} // namespace zephan
