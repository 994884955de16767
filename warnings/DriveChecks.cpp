/*
 * Takes a snapshot of the drive's registers before a run and another after it, and turns them into
 * warnings. Only the two read functions use the link; all the rest works on the stored values. The
 * start snapshot is needed again at the end, to tell whether the current limit was reached during
 * the run. Fault flags are active low throughout: a cleared bit means the fault is present.
 */
#include "warnings/DriveChecks.h"

#include "drive/DriveRegisterMap.h"
#include "link/SpiLink.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace zephan {

namespace {

// An encoder at rest may flicker between two counts.
constexpr int32_t StillDitherCounts = 1;

std::string trimmed(std::string_view text)
{
    // Text made only of blanks and commas finds no first character; it gives an empty string,
    // since substr would throw on npos.
    const auto first = text.find_first_not_of(" ,");
    const auto last = text.find_last_not_of(" ,");
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first, last - first + 1));
}

// The peak current has reached the limit, both in amperes.
bool atCurrentLimit(int32_t peakCounts, int32_t limitCounts, const DriveModelInfo& model)
{
    // Half a count of slack is allowed because the limit may fall between two counts. At 0.3 A per
    // count and a limit of 10 A, 33 counts are 9.9 A and pass the threshold of 9.85 A. An unknown
    // scale or a limit of 0 never counts as reached.
    return model.ampsPerCount > 0 && limitCounts > 0 &&
           peakCounts * model.ampsPerCount >= limitCounts * AmpsPerLimitCount - model.ampsPerCount / 2;
}

} // namespace

DriveAtStart readDriveAtStart(SpiLink& link, int32_t axis, double servoLoopMs)
{
    DriveAtStart start;
    // A negative servo loop time becomes no wait at all.
    const auto apart = std::chrono::duration<double, std::milli>(std::max(0.0, servoLoopMs));
    for (int i = 0; i < StillLooks; ++i) {
        // No wait comes before the first look, so three looks span two servo loops.
        if (i > 0) std::this_thread::sleep_for(apart);
        const int32_t error = link.read(axis, RegFollowingError);
        start.looks.push_back({error, link.read(axis, RegPosition)});
    }
    start.peakCurrent = link.read(axis, RegPeakCurrent);
    return start;
}

DriveAtEnd readDriveAtEnd(SpiLink& link, int32_t axis)
{
    DriveAtEnd end;
    end.model = link.read(axis, RegModel);
    end.status = link.read(axis, RegStatus);
    end.faults = link.read(axis, RegFaults);
    end.peakCurrent = link.read(axis, RegPeakCurrent);
    end.currentLimit = link.read(axis, RegILim);
    // The trip settings cost two more reads, made only when the flag is down. The mask turns a
    // sign-extended 16-bit value back into its unsigned one: -25536 becomes 40000.
    if ((end.faults & FaultFollowingError) == 0)
        end.trip = TripSetting{(link.read(axis, RegConfig) & ConfigFollowingErrorTrip) != 0,
                               link.read(axis, RegCnt16Off) & 0xFFFF};
    return end;
}

namespace {

// The lowest and the highest of one reading over the looks.
std::pair<int64_t, int64_t> spread(const DriveAtStart& start, int32_t AxisStill::*reading)
{
    // The bounds start reversed so that the first look sets both. Without looks they stay reversed
    // and their difference would overflow, so callers must rule out an empty list first.
    int64_t low = INT64_MAX, high = INT64_MIN;
    for (const AxisStill& look : start.looks) {
        low = std::min<int64_t>(low, look.*reading);
        high = std::max<int64_t>(high, look.*reading);
    }
    return {low, high};
}

bool still(const DriveAtStart& start, int32_t AxisStill::*reading)
{
    // The whole spread counts, not the single steps: 100, 101, 100 is still, while 100, 101, 102
    // spreads over 2 counts and is moving.
    const auto [low, high] = spread(start, reading);
    return high - low <= StillDitherCounts;
}

// "120 to 80": the first and the last look.
std::string changeText(const DriveAtStart& start, int32_t AxisStill::*reading)
{
    // front() and back() need at least one look. startWarnings gets here only when atRest is
    // false, which an empty list never gives.
    return std::to_string(start.looks.front().*reading) + " to " + std::to_string(start.looks.back().*reading);
}

} // namespace

bool atRest(const DriveAtStart& start)
{
    return start.looks.empty() || (still(start, &AxisStill::followingError) && still(start, &AxisStill::position));
}

int32_t standingError(const DriveAtStart& start)
{
    // atRest is also true without looks, hence the second check before back().
    return atRest(start) && !start.looks.empty() ? start.looks.back().followingError : 0;
}

RunWarnings startWarnings(const DriveAtStart& start)
{
    RunWarnings warnings;
    if (!atRest(start))
        warnings.add(WarningKind::NotAtRest, 0,
                     "moving: following error " + changeText(start, &AxisStill::followingError) + ", position " +
                         changeText(start, &AxisStill::position) + " over " + std::to_string(start.looks.size()) +
                         " looks a servo loop apart");
    return warnings;
}

bool goneAtEnd(const DriveAtEnd& end) { return classifyModel(end.model) == ModelClass::NoDrive; }

std::string faultFlagsText(int32_t faults)
{
    std::string text;
    // The index of a text is its bit number. With all of these bits set the result is empty.
    for (size_t bit = 0; bit < FaultConditionTexts.size(); ++bit)
        if ((faults & (1 << bit)) == 0) text += (text.empty() ? "" : ", ") + trimmed(FaultConditionTexts[bit]);
    return text;
}

RunWarnings endWarnings(const DriveAtStart& start, const DriveAtEnd& end, int32_t modelBefore, double endMs,
                        std::optional<double> faultSeenAtMs)
{
    RunWarnings warnings;
    // A model not known before the run (nobody looked) is the one at its end.
    const int32_t model = classifyModel(modelBefore) == ModelClass::KnownModel ? modelBefore : end.model;
    // A wrong model register ends the check at once: the other end values came over the same link,
    // so no trip or current warning is drawn from them.
    switch (classifyModel(end.model)) {
    case ModelClass::NoDrive:
        warnings.add(WarningKind::DriveLost, endMs,
                     "no drive answered at the end (model register " + std::to_string(end.model) + ")");
        return warnings;
    case ModelClass::Unrecognised:
        warnings.add(WarningKind::Garbled, endMs,
                     "the model register read " + std::to_string(end.model) + " at the end");
        return warnings;
    case ModelClass::KnownModel:
        // Where no known model was given from before, model is end.model itself and this cannot
        // fire.
        if (end.model != model) {
            warnings.add(WarningKind::Garbled, endMs,
                         "the model register read " + std::to_string(end.model) + " at the end, " +
                             std::to_string(model) + " before");
            return warnings;
        }
        break;
    }
    // Still down at the end: the trip spans the run from when it was seen,
    // so every phase after it carries it.
    const auto tripped = [&](std::string detail) {
        // A trip seen at 120 ms in a run ending at 500 ms spans 120 to 500. With no earlier
        // sighting it sits at 500 alone and is marked as found by the end check.
        warnings.add({WarningKind::Tripped, faultSeenAtMs.value_or(endMs), endMs, std::move(detail),
                      !faultSeenAtMs.has_value()});
    };
    // The flags go first because they name the cause; the status bit is used only when no flag is
    // down.
    if ((end.faults & FaultFlagsMask) != FaultFlagsMask)
        tripped(faultFlagsText(end.faults));
    else if (end.status & StatusFaultBit)
        tripped("the status shows a fault");
    // The peak must have been below the limit at the start, so a limit already reached before the
    // run is not charged to it.
    if (const DriveModelInfo* info = findDriveModel(model);
        info && atCurrentLimit(end.peakCurrent, end.currentLimit, *info) &&
        !atCurrentLimit(start.peakCurrent, end.currentLimit, *info)) {
        char detail[96];
        std::snprintf(detail, sizeof detail, "peak %.1f A, limit %.1f A", end.peakCurrent * info->ampsPerCount,
                      end.currentLimit * AmpsPerLimitCount);
        warnings.add({WarningKind::CurrentLimit, endMs, endMs, detail, true});
    }
    return warnings;
}

std::optional<double> followingErrorTripSeenAt(const DriveAtEnd& end, const std::vector<double>& timesMs,
                                               const std::vector<int32_t>& errors)
{
    if ((end.faults & FaultFollowingError) != 0 || !end.trip || !end.trip->enabled) return std::nullopt;
    // The widening lets abs take INT32_MIN. An error equal to the threshold is not beyond it: with
    // 1000, errors of 990, 1000 and 1004 date the trip at the third.
    for (size_t i = 0; i < errors.size() && i < timesMs.size(); ++i)
        if (std::abs(int64_t(errors[i])) > end.trip->threshold) return timesMs[i];
    return std::nullopt;
}

} // namespace zephan
