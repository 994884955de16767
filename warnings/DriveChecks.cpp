#include "warnings/DriveChecks.h"

#include "drive/DriveRegisterMap.h"
#include "link/SpiLink.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace zephan {

namespace {

constexpr double RestFraction = 0.02;
constexpr int32_t RestMinimumCounts = 10;

std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" ,");
    const auto last = text.find_last_not_of(" ,");
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first, last - first + 1));
}

// The peak current has reached the limit, both in amperes.
bool atCurrentLimit(int32_t peakCounts, int32_t limitCounts, const DriveModelInfo& model)
{
    return model.ampsPerCount > 0 && limitCounts > 0 &&
           peakCounts * model.ampsPerCount >= limitCounts * AmpsPerLimitCount - model.ampsPerCount / 2;
}

} // namespace

DriveAtStart readDriveAtStart(SpiLink& link, int32_t axis)
{
    DriveAtStart start;
    start.followingError = link.read(axis, RegFollowingError);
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
    return end;
}

bool atRest(int32_t followingError, int32_t moveMagnitude)
{
    const double tolerance = std::max(double(RestMinimumCounts), RestFraction * std::abs(double(moveMagnitude)));
    return std::abs(double(followingError)) <= tolerance;
}

RunWarnings startWarnings(const DriveAtStart& start, int32_t moveMagnitude)
{
    RunWarnings warnings;
    if (!atRest(start.followingError, moveMagnitude))
        warnings.add(WarningKind::NotAtRest, 0, "following error " + std::to_string(start.followingError));
    return warnings;
}

bool goneAtEnd(const DriveAtEnd& end) { return classifyModel(end.model) == ModelClass::NoDrive; }

std::string faultFlagsText(int32_t faults)
{
    std::string text;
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
    const double trippedAtMs = faultSeenAtMs.value_or(endMs);
    if ((end.faults & FaultFlagsMask) != FaultFlagsMask)
        warnings.add(WarningKind::Tripped, trippedAtMs, faultFlagsText(end.faults), endMs);
    else if (end.status & StatusFaultBit)
        warnings.add(WarningKind::Tripped, trippedAtMs, "the status shows a fault", endMs);
    if (const DriveModelInfo* info = findDriveModel(model);
        info && atCurrentLimit(end.peakCurrent, end.currentLimit, *info) &&
        !atCurrentLimit(start.peakCurrent, end.currentLimit, *info)) {
        char detail[96];
        std::snprintf(detail, sizeof detail, "peak %.1f A, limit %.1f A", end.peakCurrent * info->ampsPerCount,
                      end.currentLimit * AmpsPerLimitCount);
        warnings.add(WarningKind::CurrentLimit, endMs, detail);
    }
    return warnings;
}

} // namespace zephan
